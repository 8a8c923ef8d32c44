// author: Ines Duarte
// description: The tree of scene nodes, with per-frame update and culling
// revision: 02/02/26 culling skips hidden subtrees
// category: Core

#include "Scene.h"
#include "Timer.h"

Scene::Scene(const char* sceneName) : Object(sceneName)
{
    root = new Node("root");
    visibleCount = 0;
    frame = 0;
}

Scene::~Scene()
{
    // nodes hold references to each other; drop the tree from the top
    root->releaseChildren();
    root->release();
}

void Scene::update(Timer& timer)
{
    float delta = timer.tick();
    frame += 1;
    // nodes are updated parents first, so children see moved parents
    Node* node = root;
    while (node != nullptr)
    {
        node->update(delta);
        node = node->nextInTree();
    }
}

int Scene::cull(const Frustum& frustum)
{
    visibleCount = 0;
    Node* node = root;
    while (node != nullptr)
    {
        // a hidden node hides its whole subtree
        if (node->hidden)
        {
            node = node->nextSibling();
        }
        else if (frustum.contains(node->bounds))
        {
            visible[visibleCount] = node;
            visibleCount += 1;
            node = node->nextInTree();
        }
        else
        {
            // outside the view: so are all of its children
            node = node->nextSibling();
        }
    }
    return visibleCount;
}

Node* Scene::findByName(const char* wanted)
{
    Node* node = root;
    do
    {
        if (strcmp(node->label(), wanted) == 0)
        {
            return node;
        }
        node = node->nextInTree();
    } while (node != nullptr);
    return nullptr;
}
