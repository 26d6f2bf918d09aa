// Almanac loaded by a host of the 1.x interface: its record and the page
// its texts come in.
#ifndef ALMANAC_FACE1_H
#define ALMANAC_FACE1_H

#include "host/far.h"
#include "text.h"

#include <windows.h>

extern HMODULE ModuleHandle;
extern PluginStartupInfo StartupInfo;
extern int StartupReceived;
extern char RootKeyCopy[ROOT_KEY_SIZE];
extern int RootKeyUsable;  // false when the host's RootKey was too long to keep

// OEM text and UTF-16, one unit per byte: a byte the page maps alone to its
// character, any other to U+F700 + the byte, so that every text comes back
// as it went. Size counts the destination's characters, terminator included;
// the text is cut to fit. The result is Dest.
wchar_t *OemToWide(const char *Text, wchar_t *Dest, size_t Size);
char *WideToOem(const wchar_t *Text, char *Dest, size_t Size);
void PrepareOemPage();

// Dialog.gen, bound at start; stand-ins return 0 when a name is missing.
typedef void *DialogHandle;
struct DialogLibrary {
  int(__cdecl *DG_Init)(PluginStartupInfo);
  DialogHandle(__cdecl *LoadDialogEx)(HMODULE, intptr_t, const char *, const char *);
  int(__cdecl *ShowDialog)(DialogHandle);
  void(__cdecl *FreeDialog)(DialogHandle);
  int(__cdecl *GetItemStatus)(DialogHandle, int);
  int(__cdecl *SetItemStatus)(DialogHandle, int, int);
  char *(__cdecl *GetItemData)(DialogHandle, int);
  FarDialogItem *(__cdecl *GetItemAddr)(DialogHandle, int);
  int(__cdecl *SetRadioStatus)(DialogHandle, int, int);
  int(__cdecl *GetRadioStatus)(DialogHandle, int);
  int(__cdecl *SetItemColor)(DialogHandle, int, int);
  int(__cdecl *HideItem)(DialogHandle, int);
  int(__cdecl *RestoreItem)(DialogHandle, int);
  int(__cdecl *SetItemFocus)(DialogHandle, int);
  // Newer: the host's dialogs with a procedure, and what a closing item does
  // while its dialog is still on screen (0 where that can't be).
  int(__cdecl *DG_SetDialogEx)(FARAPIDIALOGEX, FARAPISENDDLGMESSAGE, FARAPISENDDLGMESSAGE);
  int(__cdecl *SetItemAction)(DialogHandle, int, void(__cdecl *)(void *), void *);
  // A key while the dialog is on screen: 0 leaves it to the host, an
  // identifier moves the focus there (choosing a radio button), minus an
  // identifier closes the dialog through that item.
  int(__cdecl *SetKeyAction)(DialogHandle, int(__cdecl *)(void *, int, int), void *);
};
extern DialogLibrary Dlg;
// Tail: what the host's record holds past the kept part, or null when it is
// too short for the dialog services.
int BindDialogLibrary(HMODULE Module, const PluginStartupInfo *Info,
                      const PluginStartupInfoTail *Tail);

// Macro calls. The origin a call stands for (OPEN_EDITOR, OPEN_VIEWER, else
// the panels' command line): a macro's area, else the host's current window
// (AdvControl: the host's, or null where it has none).
int CallOrigin(int OpenFrom, FARAPIADVCONTROL AdvControl);
// The macro's first argument as text: a text as it came, a number (what no
// address can be) in decimal. Empty when there is none.
void ArgumentText(INT_PTR Item, char *Buffer, size_t Size);

#endif
