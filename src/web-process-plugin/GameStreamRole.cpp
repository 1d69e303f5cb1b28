#include "GameStreamRole.h"

#include <cstring>
#include <memory>

struct _VarnholtGameStreamRole {
    GstTracer parent;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"  // the macros are C
G_DEFINE_TYPE(VarnholtGameStreamRole, varnholt_game_stream_role, GST_TYPE_TRACER)
#pragma GCC diagnostic pop

namespace platform::gstreamer {
namespace {

using StructurePtr = std::unique_ptr<GstStructure, decltype(&gst_structure_free)>;

// The role for a sink made by the named factory: PipeWire spells its roles capitalised.
const char* GameRoleFor(const char* sinkFactory) {
    return sinkFactory != nullptr && std::strcmp(sinkFactory, "pipewiresink") == 0 ? "Game" : "game";
}

bool TakesStreamProperties(GstElement* element) {
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "stream-properties");
    return property != nullptr && property->value_type == GST_TYPE_STRUCTURE &&
           (property->flags & G_PARAM_WRITABLE) != 0;
}

// The sink opens its stream once it has its format, after going to paused: the role the
// engine gave it when it made the sink is in its properties by then, and is replaced.
void BeforeStateChange(GObject* /*tracer*/, GstClockTime /*time*/, GstElement* element, GstStateChange transition) {
    if (transition != GST_STATE_CHANGE_READY_TO_PAUSED || !GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) ||
        !TakesStreamProperties(element)) {
        return;
    }
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* role = GameRoleFor(factory != nullptr ? GST_OBJECT_NAME(factory) : nullptr);
    GstStructure* given = nullptr;
    g_object_get(element, "stream-properties", &given, nullptr);
    const StructurePtr properties(given != nullptr ? given : gst_structure_new_empty("stream-properties"),
                                  gst_structure_free);
    gst_structure_set(properties.get(), "media.role", G_TYPE_STRING, role, nullptr);
    g_object_set(element, "stream-properties", properties.get(), nullptr);
}

}  // namespace
}  // namespace platform::gstreamer

static void varnholt_game_stream_role_init(VarnholtGameStreamRole* self) {
    gst_tracing_register_hook(GST_TRACER(self), "element-change-state-pre",
                              G_CALLBACK(platform::gstreamer::BeforeStateChange));
}

static void varnholt_game_stream_role_class_init(VarnholtGameStreamRoleClass* /*klass*/) {}

static gboolean plugin_init(GstPlugin* plugin) {
    return gst_tracer_register(plugin, platform::gstreamer::kGameStreamRoleTracer, VARNHOLT_TYPE_GAME_STREAM_ROLE);
}

#define PACKAGE "varnholt-client"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, varnholtgamerole,
                  "The game's sound in the role of a game, in the client's web processes", plugin_init, "1.0",
                  "MIT/X11", "varnholt-client", "https://www.varnholt.example/")
#pragma GCC diagnostic pop
