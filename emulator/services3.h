// The native face's services (services3.cpp, dialog3.cpp) and what they
// share with the loader (loader3.cpp).
#ifndef EMULATOR_SERVICES3_H
#define EMULATOR_SERVICES3_H

#include "services.h"

namespace emu {

// The services a native plug-in is handed in its startup record.
void FillNativeServices(far3::PluginStartupInfo *Info, far3::FarStandardFunctions *Fsf);
void UnloadNative(Emulator &E);
void DropSettingsHandles();
void DropNativeDialogs();
HANDLE WINAPI DialogInitW(const GUID *PluginId, const GUID *Id, intptr_t X1, intptr_t Y1, intptr_t X2,
                          intptr_t Y2, const wchar_t *HelpTopic, const far3::FarDialogItem *Item,
                          size_t ItemsNumber, intptr_t Reserved, far3::Flags64 Flags,
                          far3::FARWINDOWPROC DlgProc, void *Param);
intptr_t WINAPI DialogRunW(HANDLE hDlg);
void WINAPI DialogFreeW(HANDLE hDlg);
intptr_t WINAPI SendDlgMessageW(HANDLE hDlg, intptr_t Msg, intptr_t Param1, void *Param2);
intptr_t WINAPI DefDlgProcW(HANDLE hDlg, intptr_t Msg, intptr_t Param1, void *Param2);
intptr_t WINAPI InputBoxW(const GUID *PluginId, const GUID *Id, const wchar_t *Title,
                          const wchar_t *SubTitle, const wchar_t *HistoryName, const wchar_t *SrcText,
                          wchar_t *DestText, size_t DestSize, const wchar_t *HelpTopic,
                          far3::Flags64 Flags);
// ProcessEditorInputW of one plug-in.
intptr_t OfferToNative(NativePlugin &P, const INPUT_RECORD &Rec);

}  // namespace emu

#endif
