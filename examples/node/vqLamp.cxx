// A light source that scene scripts and remote consoles switch, dim,
// colour and move through network messages.
// author: Ines Duarte
// description: Scene node for a lamp: switching, colour, blink patterns and a path to follow
// revision: 02/20/26 pattern accepts names as well as numbers
// category: Nodes

#include "vqLamp.h"
#include "vqMessage.h"

#include <cstdio>

vqLamp::vqLamp(vqNode* parent) : vqNode(parent)
{
    lit = false;
    level = 1.0f;
    pattern = 0;
    rate = 1.0f;
    phase = 0.0f;

    // switch the lamp on or off; without an argument it toggles
    addNetMessage("on", "state", VQ_NET_BOOL);
    // light colour as red, green and blue, each from 0 to 1
    addNetMessage("color", "rgb", VQ_NET_VEC3);
    // brightness from 0 (dark) to 1 (full)
    addNetMessage("intensity", "level", VQ_NET_FLOAT);
    // blink pattern, and its rate in flashes per second
    addNetMessage("pattern", "kind", VQ_NET_INT);
    addNetMessageMap("pattern", "steady", 0);
    addNetMessageMap("pattern", "blink", 1);
    addNetMessageMap("pattern", "pulse", 2);
    addNetMessage("pattern", "rate", VQ_NET_FLOAT);
    // where the lamp stands in its parent's frame
    addNetMessage("position", "xyz", VQ_NET_VEC3);
    // text shown beside the lamp in the editor
    addNetMessage("label", "text", VQ_NET_STRING);
    // shadows on or off, then soft or hard edges
    addNetMessage("shadows", "enable", VQ_NET_BOOL);
    addNetMessage("shadows", "soft", VQ_NET_BOOL);
    // points of a path the lamp follows, three floats each
    addNetMessage("path", "points", VQ_NET_VECTOR);
    // the server clock, for blinking in step with other lamps
    addNetMessage("sync", "time", VQ_NET_FLOAT);
    // sync arrives every frame; a saved scene need not keep it
    dontSaveNetMessage("sync");
    // dim to a percentage of the current level
    addNetMessage("dim", "percent", VQ_NET_INT);

    // toggle the lamp from the keyboard
    addNetKey("l", VQ_KEY_PRESS, "on");
    // step through the blink patterns
    addNetKey("p", VQ_KEY_PRESS, "pattern");

    // trace every message this lamp receives
    debugFlag("lampMessages", &debugMessages);
    // trace the blink timing
    debugFlag("lampBlink", &debugBlink);
}

vqLamp::~vqLamp()
{
    // the path owns its points
    path.clear();
}

void vqLamp::message(const vqMessage& msg)
{
    if (debugMessages)
    {
        msg.print();
    }
    // switch on or off; without an argument the lamp toggles
    if (msg == "on")
    {
        if (msg.numArgs() > 0)
        {
            lit = msg.boolArg();
        }
        else
        {
            lit = !lit;
        }
        vqString state = "lit=";
        state += lit;
        // tell the scene, so that sounds and scripts can follow
        eventOccurred("switched", state);
    }
    // set the colour as red, green and blue
    else if (msg == "color")
    {
        msg.getVec3Args(red, green, blue);
        updateColor();
        vqString changed = "color";
        changed += "Changed";
        // editors refresh their swatches on this event
        eventOccurred(changed, "red=0 green=0 blue=0");
    }
    // set the brightness; values below zero are taken as zero
    else if (msg == "intensity")
    {
        float wanted = msg.floatArg();
        if (wanted < 0.0f)
        {
            wanted = 0.0f;
        }
        level = wanted;
    }
    // choose the pattern by name; a second argument sets the rate
    else if (msg == "pattern")
    {
        if (msg.stringArg() == "steady")
        {
            pattern = 0;
        }
        else if (msg.stringArg() == "blink")
        {
            pattern = 1;
        }
        else if (msg.stringArg() == "pulse")
        {
            pattern = 2;
        }
        else
        {
            msg.error("unknown pattern");
        }
        // without a rate the lamp flashes once a second
        if (msg.numArgs() > 1)
        {
            rate = msg.floatArg();
        }
        else
        {
            rate = 1.0f;
        }
    }
    else if (msg == "position")
    {
        setPosition(msg);
    }
    // a label is one string; anything else is an error
    else if (msg == "label")
    {
        if (msg.numArgs() == 1)
        {
            label = msg.stringArg();
        }
        else
        {
            msg.error("label takes one string");
        }
    }
    // the renderer reads both flags from the message itself
    else if (msg == "shadows")
    {
        applyShadows(msg);
    }
    // replace the path by the given points
    else if (msg == "path")
    {
        path.clear();
        int points = msg.numArgs() / 3;
        while (points > 0)
        {
            msg.getVec3Args(point.x, point.y, point.z);
            path.add(point);
            points -= 1;
        }
    }
    // keep the blink phase in step with the server
    else if (msg == "sync")
    {
        syncClock(msg);
    }
    // dim to a percentage of the current level
    else if (msg == "dim")
    {
        int percent = msg.intArg();
        level = level * percent / 100.0f;
    }
    // answer a console's ping with an event
    else if (msg == "ping")
    {
        // consoles time the round trip with this
        eventOccurred("pong");
    }
    else
    {
        // everything else is the base node's business
        vqNode::message(msg);
    }
}

void vqLamp::update(float delta)
{
    // patterns other than steady flash at the set rate
    if (pattern > 0)
    {
        phase += delta * rate;
        while (phase >= 1.0f)
        {
            phase -= 1.0f;
            lit = !lit;
            // one event per flash, for sounds and effects
            eventOccurred("flash", "count=1 lit=0");
        }
        if (debugBlink)
        {
            std::printf("lamp %s: phase %f\n", label, phase);
        }
    }
}
