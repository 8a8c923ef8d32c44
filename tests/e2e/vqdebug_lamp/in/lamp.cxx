// <h1>Lamp node</h1>
// author: Test Author
// description: a lamp that can be switched, coloured and dimmed
/* category: Lights */

// This file exercises every section of the message page: registered messages
// (described from the handler or from their registrations, one hidden), events
// with built-up names, keys with markup in their text, and debug flags.

#include "vqLamp.h"

vqLamp::vqLamp(const vqString& name) : vqNode(name)
{
  // switches the lamp
  addNetMessage("setOn", 0, VQ_NET_BOOL);
  addNetMessage("setColor", 0, VQ_NET_FLOAT);
  addNetMessage("setColor", 1, VQ_NET_VEC3);
  // how the light falls off
  addNetMessage("setMode", 0, VQ_NET_INT);
  addNetMessageMap("setMode", "linear", 0);
  addNetMessageMap("setMode", "quadratic", 1);
  addNetMessage("setBlink", 0, VQ_NET_BOOL);
  addNetMessage("setBlink", 1, VQ_NET_BOOL);
  // internal only
  dontSaveNetMessage("setBlink");
  addNetKey("on", VQ_KEY_BOOL, "lamp is lit");
  // range of the level
  addNetKey("level", VQ_KEY_FLOAT, "0 <= level & level <= 1");
  // prints state changes
  debugFlag("state", false);
}

vqLamp::~vqLamp()
{
}

void vqLamp::message(vqNetMessage& msg)
{
  // switches the lamp on or off
  if (msg == "setOn")
  {
    on = msg.boolArg();
    vqString ev("lamp");
    ev += "Switched";
    // raised on every switch
    eventOccurred(ev, "state=1 time=0");
  }
  else if (msg == "setColor")
  {
    if (msg.stringArg() == "red" || msg.stringArg() == "green")
    {
      preset = 1;
    }
    else
    {
      color = msg.getVec3Args();
    }
  }
  else if (msg == "setMode")
  {
  }
  else if (msg == "setBlink")
  {
  }
  else if (msg == "setLevels")
  {
    for (i = 0; i < count; i++)
    {
      levels = msg.floatArg();
    }
  }
  else
  {
    msg.error("unknown message");
  }
}
