// The host's services as the emulator answers them, one file each (menu.cpp,
// dialog.cpp, message.cpp, screen.cpp, cmdline.cpp, editorservice.cpp,
// advcontrol.cpp; GetMsg and CmpName in lang.cpp), and what they share.
// loader.cpp hands them to a plug-in in its startup record.
#ifndef EMULATOR_SERVICES_H
#define EMULATOR_SERVICES_H

#include "emulator.h"

#include <string.h>

#include <string>

namespace emu {

int WINAPI MenuService(intptr_t ModuleNumber, int X, int Y, int MaxHeight, FARDWORD Flags,
                       const char *Title, const char *Bottom, const char *HelpTopic,
                       const int *BreakKeys, int *BreakCode, const FarMenuItem *Item,
                       int ItemsNumber);
int WINAPI DialogService(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                         const char *HelpTopic, FarDialogItem *Item, int ItemsNumber);
// The same with a dialog procedure; its faults are those of Dialog.
int WINAPI DialogExService(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                           const char *HelpTopic, FarDialogItem *Item, int ItemsNumber,
                           FARDWORD Reserved, FARDWORD Flags, FARWINDOWPROC Proc, intptr_t Param);
intptr_t WINAPI SendDlgMessageService(void *hDlg, int Msg, int Param1, intptr_t Param2);
intptr_t WINAPI DefDlgProcService(void *hDlg, int Msg, int Param1, intptr_t Param2);
int WINAPI MessageService(intptr_t ModuleNumber, FARDWORD Flags, const char *HelpTopic,
                          const char *const *Items, int ItemsNumber, int ButtonsNumber);
const char *WINAPI GetMsgService(intptr_t ModuleNumber, int MsgId);
int WINAPI ControlService(void *hPlugin, int Command, void *Param);
void *WINAPI SaveScreenService(int, int, int, int);
void WINAPI RestoreScreenService(void *Handle);
int WINAPI CmpNameService(const char *Pattern, const char *String, int SkipPath);
int WINAPI EditorControlService(int Command, void *Param);
// EditorControl's fault on request, for either face: true when the call
// ends at once with *Result; *NullText when the text it hands out is to be
// null.
bool EditorControlFault(Emulator &E, int *Result, bool *NullText);
intptr_t WINAPI AdvControlService(intptr_t ModuleNumber, int Command, void *Param);

// An input record for the host's editor itself, past the plug-ins
// (ECTL_PROCESSINPUT; input.cpp).
void PassToEditor(Emulator &E, const INPUT_RECORD &Rec);

inline std::string Text(const char *S) { return S ? std::string(S) : std::string(); }

// A text field of fixed size: what the host would show, and whether it ends.
inline std::string FieldText(const char *Field, size_t Size, bool *Terminated) {
  size_t Len = strnlen(Field, Size);
  *Terminated = Len < Size;
  return std::string(Field, Len);
}

// A help topic the plug-in's help file lacks is a failure.
void CheckHelpTopic(Emulator &E, const Plugin *P, const char *Topic, const std::string &Call);
// The user's answer to a menu or message recorded in M (shared by both faces).
void AnswerMenuCall(Emulator &E, MenuCall &M, const std::string &What);
void AnswerMessageCall(Emulator &E, MessageCall &M, bool TooFewLines, const std::string &What);
// Help topics of a help file (a byte-order mark before its first line is
// skipped).
std::vector<std::string> ReadHelpTopics(const std::string &Path, std::string *Language);
// A language file's text: its .Language name and its messages.
bool ParseLanguageText(const std::string &Text, std::string *Language,
                       std::vector<std::string> *Messages);
// The 3.0 host's clipboard, as its editor and FSF use it: UTF-16 text, and
// for a column the marks it recognises (input.cpp).
bool PutLaterClipboard(const std::wstring &Text, bool Column);
bool ReadLaterClipboard(std::wstring *Text, bool *Column);
// The host's mask list (FSF.ProcessName, PN_CMPNAMELIST) and mask matching
// over UTF-16 (lang.cpp).
bool MatchMaskW(const wchar_t *Pattern, const wchar_t *Name, bool SkipPath);
bool MatchMaskList(const wchar_t *List, const wchar_t *Name, bool SkipPath);

// The next queued answer, which must be of this kind.
bool TakeAnswer(Emulator &E, UiCall::Kind Kind, const std::string &What, Emulator::Answer *A);

}  // namespace emu

#endif
