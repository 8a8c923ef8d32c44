// description: the scene
// category: Core "quoted" </script>
Scene::Scene()
{
}

void Scene::update(float dt)
{
  // move on
}

int SceneGraph::add(Node* n)
{
  return 1;
}
