// <h3>Object</h3>
// The base of every engine object: a name for logs and tools, and a
// reference count that decides when the object goes away.
// author: Mara Lindqvist
// description: Named, reference-counted base of every engine object
// revision: 01/09/26 release() reports the last reference
// category: Core

#include "Object.h"

#include <cstdio>

static int liveObjects = 0;

Object::Object(const char* objectName)
{
    // names longer than the buffer are cut, never overflow
    std::snprintf(name, kNameLength, "%s", objectName);
    references = 1;
    liveObjects += 1;
}

Object::~Object()
{
    // an object deleted while still referenced is a bug in the owner
    if (references > 0)
    {
        std::fprintf(stderr, "Object %s deleted with %d references\n", name, references);
    }
    liveObjects -= 1;
}

void Object::retain()
{
    references += 1;
}

bool Object::release()
{
    references -= 1;
    // the caller deletes the object when this was the last reference
    if (references == 0)
    {
        return true;
    }
    return false;
}

const char* Object::label() const
{
    return name;
}

int Object::count()
{
    // used by the leak check at shutdown
    return liveObjects;
}
