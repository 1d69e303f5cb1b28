/*
 * Policy returns the same value on every call, with all three options switched off through
 * designated initialisers.
 */
#include "CDocHostUIHandlerImpl.h"

platform::HostUiPolicy CDocHostUIHandlerImpl::Policy() const {
    return {.showContextMenu = false, .showScrollBars = false, .exposeExternal = false};
}
