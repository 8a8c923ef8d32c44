// category: nodes
vqLamp::vqLamp()
{
  // switches the lamp
  addNetMessage("power", 0, VQ_NET_BOOL);
  addNetMessage("level", 0, VQ_NET_INT);
  addNetMessageMap("level", "low", 0);
  addNetMessageMap("level", "high", 1);
  addNetMessage("level", 1, VQ_NET_VEC3);
  // quiet please
  dontSaveNetMessage("power");
  addNetKey("on", 0, VQ_KEY);
  // dump state
  debugFlag("state", 0);
}
void vqLamp::message(vqMessage& msg)
{
  // turns it on or off
  if (msg == "power") { on = msg.boolArg(0); }
  else if (msg == "mode") {
    if (msg.stringArg(0) == "on" || msg.stringArg(0) == "off") { x = 1; }
    else { msg.error(); }
  }
  for (i = 0; i < 3; i++) v = msg.floatArg(i);
  vqString name = "lamp";
  name += "-";
  name += id;
  eventOccurred(name, "x=1 y=2");
}
