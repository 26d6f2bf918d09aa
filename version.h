// The plug-ins' version: the one place the version resources of every DLL
// and the tests take it from. Change it together with the list of changes in
// README.md.
#ifndef PLUGINS_VERSION_H
#define PLUGINS_VERSION_H

#define PLUGINS_VERSION_MAJOR 1
#define PLUGINS_VERSION_MINOR 0
#define PLUGINS_VERSION_PATCH 0

#define PLUGINS_TEXT_OF(N) #N
#define PLUGINS_TEXT(N) PLUGINS_TEXT_OF(N)
#define PLUGINS_VERSION_TEXT                                                   \
  PLUGINS_TEXT(PLUGINS_VERSION_MAJOR) "." PLUGINS_TEXT(PLUGINS_VERSION_MINOR) "." \
      PLUGINS_TEXT(PLUGINS_VERSION_PATCH)

#endif
