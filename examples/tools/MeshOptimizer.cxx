// author: Tom Okafor
// description: Welds duplicate vertices and drops degenerate triangles before export
// revision: 03/02/26 tolerance is relative to the mesh size
// category: Tools

#include "MeshOptimizer.h"

#include <cmath>

MeshOptimizer::MeshOptimizer(float relativeTolerance)
{
    tolerance = relativeTolerance;
    welded = 0;
    dropped = 0;
    verbose = false;
}

int MeshOptimizer::optimize(Mesh& mesh)
{
    // the tolerance scales with the mesh, so tiny props and whole levels weld alike
    float size = mesh.boundingRadius();
    float epsilon = tolerance * size;
    welded = weld(mesh, epsilon);
    dropped = dropDegenerate(mesh);
    if (verbose)
    {
        report(mesh.name());
    }
    return welded + dropped;
}

int MeshOptimizer::weld(Mesh& mesh, float epsilon)
{
    int merged = 0;
    int i;
    int j;
    // quadratic, but meshes reach this tool one at a time and stay small
    for (i = 0; i < mesh.vertexCount(); i++)
    {
        for (j = i + 1; j < mesh.vertexCount(); j++)
        {
            if (distance(mesh.vertex(i), mesh.vertex(j)) < epsilon)
            {
                // point every index at the first copy
                mesh.remapIndex(j, i);
                merged += 1;
            }
        }
    }
    mesh.compactVertices();
    return merged;
}

int MeshOptimizer::dropDegenerate(Mesh& mesh)
{
    int removed = 0;
    int t = 0;
    while (t < mesh.triangleCount())
    {
        bool collapsed = mesh.hasRepeatedIndex(t);
        // zero-area triangles render nothing but cost a draw slot
        if (collapsed || mesh.triangleArea(t) == 0.0f)
        {
            mesh.removeTriangle(t);
            removed += 1;
        }
        else
        {
            t += 1;
        }
    }
    return removed;
}

float MeshOptimizer::distance(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void MeshOptimizer::report(const char* meshName)
{
    std::printf("%s: welded %d vertices, dropped %d triangles\n", meshName, welded, dropped);
}
