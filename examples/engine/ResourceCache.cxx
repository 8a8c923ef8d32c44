// author: Mara Lindqvist
// description: Keeps loaded textures and meshes in memory and evicts the least recently used
// revision: 03/14/26 added hit-rate statistics
// category: Core
/* Policy
   Every entry carries the frame in which it was last used. When the
   cache is over its budget, entries are evicted oldest first until it
   fits again; entries that are pinned are never evicted. */

#include "ResourceCache.h"
#include "Object.h"

ResourceCache::ResourceCache(int budgetBytes) : Object("resource cache")
{
    budget = budgetBytes;
    used = 0;
    hits = 0;
    misses = 0;
    // a cache without a budget would evict everything at once
    if (budget <= 0)
    {
        budget = kDefaultBudget;
    }
}

ResourceCache::~ResourceCache()
{
    clear();
}

Resource* ResourceCache::find(const char* key, int frame)
{
    // linear search: caches hold a few hundred entries at most
    for (int i = 0; i < count; i++)
    {
        if (strcmp(entries[i].key, key) == 0)
        {
            entries[i].lastUsed = frame;
            hits += 1;
            return entries[i].resource;
        }
    }
    misses += 1;
    return nullptr;
}

bool ResourceCache::insert(const char* key, Resource* resource, int frame)
{
    int size = resource->sizeBytes();
    // a resource larger than the whole budget is not cached at all
    if (size > budget)
    {
        return false;
    }
    used += size;
    evict(frame);
    entries[count].key = key;
    entries[count].resource = resource;
    entries[count].lastUsed = frame;
    count += 1;
    return true;
}

void ResourceCache::evict(int frame)
{
    // evict the oldest unpinned entry until the cache fits
    while (used > budget)
    {
        int oldest = findOldest(frame);
        if (oldest < 0)
        {
            // everything left is pinned: stay over budget
            break;
        }
        else if (entries[oldest].lastUsed == frame)
        {
            // never evict what this frame still uses
            break;
        }
        else
        {
            used -= entries[oldest].resource->sizeBytes();
            removeAt(oldest);
        }
    }
}

float ResourceCache::hitRate() const
{
    int lookups = hits + misses;
    if (lookups == 0)
    {
        return 0.0f;
    }
    return hits / float(lookups);
}

void ResourceCache::clear()
{
    int i;
    for (i = 0; i < count; i++)
    {
        entries[i].resource->release();
    }
    count = 0;
    used = 0;
}
