#pragma once

// How the client names the web processes' sound plugin (GameStreamRole.h) to GStreamer: the
// client itself includes no GStreamer header.
namespace platform::gstreamer {

// The tracer's name in GST_TRACERS.
inline constexpr const char* kGameStreamRoleTracer = "varnholtgamerole";
// The plugin's file in its folder.
inline constexpr const char* kGameStreamRolePlugin = "libvarnholtgamerole.so";

}  // namespace platform::gstreamer
