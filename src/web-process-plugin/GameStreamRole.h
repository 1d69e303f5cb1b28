#pragma once

// The role the game's sound plays in, given inside the web processes' GStreamer.
//
// The engine names the role of each sound stream it plays ("webaudio", "music") on its audio
// sink, and a stream's own properties win over everything the client can give its sound
// server from outside. This tracer, loaded by the web processes alone (the client points
// GST_PLUGIN_PATH and GST_TRACERS at it for them), gives every audio sink that takes stream
// properties the role of a game just before it opens its stream.
#include <gst/gst.h>

#include "GameStreamRoleName.h"

G_BEGIN_DECLS

#define VARNHOLT_TYPE_GAME_STREAM_ROLE (varnholt_game_stream_role_get_type())
G_DECLARE_FINAL_TYPE(VarnholtGameStreamRole, varnholt_game_stream_role, VARNHOLT, GAME_STREAM_ROLE, GstTracer)

G_END_DECLS
