// The plug-ins' version: the one place the version resources of every DLL
// and the tests take it from. Change it together with the list of changes in
// README.md.
#ifndef PLUGINS_VERSION_H
#define PLUGINS_VERSION_H

#define PLUGINS_VERSION_MAJOR 1
#define PLUGINS_VERSION_MINOR 0
#define PLUGINS_VERSION_PATCH 0

// Who made them: the author the later hosts show for each plug-in.
#define PLUGINS_MAKERS "Marquee, Courier and Almanac authors"

// Each plug-in's identity: the later hosts take it from the version resource
// (no braces), and macros call the plug-in by it (Plugin.Call, Plugin.Menu).
// Fixed for good: a macro written against one release must reach every
// later one, and a native build of the same plug-in declares the same.
#define MARQUEE_GUID "773A4CAC-AEFD-4A67-A0A1-A0888A88C262"
#define COURIER_GUID "D0CA1FBB-4A85-4DB7-A9B6-4A898BB8A4B6"
#define ALMANAC_GUID "9735E99A-DE09-487C-B47B-A09086A3E19C"

#define PLUGINS_TEXT_OF(N) #N
#define PLUGINS_TEXT(N) PLUGINS_TEXT_OF(N)
#define PLUGINS_VERSION_TEXT                                                   \
  PLUGINS_TEXT(PLUGINS_VERSION_MAJOR) "." PLUGINS_TEXT(PLUGINS_VERSION_MINOR) "." \
      PLUGINS_TEXT(PLUGINS_VERSION_PATCH)

#endif
