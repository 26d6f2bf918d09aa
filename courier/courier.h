// What Courier's parts share: the kept startup information, the key of its
// settings, message numbers, the error box, the busy notice, dialog tables
// and the registry routines.
#ifndef COURIER_COURIER_H
#define COURIER_COURIER_H

#include "host/far.h"

#include <windows.h>

enum { PLUGIN_KEY_PATH_SIZE = 80, RECIPIENTS_SIZE = 513, DOMAINS_SIZE = 512 };

extern PluginStartupInfo StartupInfo;
extern char PluginKeyPath[PLUGIN_KEY_PATH_SIZE];  // empty when RootKey did not fit
extern char LastRecipients[RECIPIENTS_SIZE];
// The host's services for dialogs with a procedure; all null in a host
// without them.
struct HostDialogServices {
  FARAPIDIALOGEX DialogEx;
  FARAPISENDDLGMESSAGE SendDlgMessage, DefaultDlgProc;
};
extern HostDialogServices DialogServices;

// Message numbers of the language file.
enum {
  MErrorTitle = 0,
  MOk = 1,
  MPluginMenu = 2,
  MMessageTitle = 3,
  MRecipientLabel = 4,
  MLinesLabel = 5,
  MSend = 6,
  MBrowse = 7,
  MCancel = 8,
  MConfigTitle = 9,
  MSourcesLabel = 10,
  MSendFailed = 11,
  MDialogFailed = 12,
  MReadingNetwork = 13,
  MSending = 14,
  MHistory = 15,
  MAddressBottom = 16,
  MRouteSessions = 17,
  MNotDelivered = 18,
  MNotTried = 19,
  MSessionTitle = 20,
  MNoRecipient = 21,
  MNoMessage = 22,
  MNoNames = 23,
  MNoNamesHint = 24,
  MHistoryEmpty = 25,
  MMessageKept = 26,
  MNameNotFound = 27,
  MNetworkError = 28,
  MServiceNotStarted = 29,
  MNoReasonText = 30,
};

const char *GetMessageText(int MsgNumber);
void ShowError(int MsgNumber, int HintNumber);
// A box that says why nothing happened; HintNumber 0 for no second line.
void ShowNotice(int MsgNumber, int HintNumber);

// The busy notice: shown while it lives. A failure jumps past the destructor;
// OpenPlugin's handler then restores what is left (RestoreBusyNotices).
class Warning {
public:
  explicit Warning(int MsgNumber);
  ~Warning();

private:
  Warning(const Warning &);
  Warning &operator=(const Warning &);
  void *SavedScreen;
  const char *Lines[2];
};
void RestoreBusyNotices();

// A dialog item as a table entry. Data below 2000 is a message number, any
// other value the address of a literal text.
struct PackedDialogItem {
  unsigned char Type, X1, Y1, X2, Y2, Focus;
  INT_PTR Selected;
  DWORD Flags;
  unsigned char DefaultButton;
  INT_PTR Data;
};
enum { MESSAGE_NUMBER_LIMIT = 2000 };
void ExpandDialogItems(const PackedDialogItem *Packed, FarDialogItem *Items, int Count);

// Blocks the dialog holds. A failure jumps past their release; OpenPlugin's
// handler then releases what is left (ReleaseHeldBlocks).
// malloc that raises the dialog's failure (a structured exception) instead
// of returning null.
void *AllocateOrFail(size_t Size);
// calloc and realloc for blocks the dialog holds; null on failure (a failed
// resize keeps Block).
void *AllocateZeroed(size_t Size);
void *ResizeBlock(void *Block, size_t Size);
void ReleaseBlock(void *Block);
void ReleaseHeldBlocks();

int ReadStringSetting(HKEY Root, const char *SubKey, const char *ValueName, char *Buffer,
                      const char *Default, DWORD Size);
void WriteStringSetting(HKEY Root, const char *SubKey, const char *ValueName, const char *Text);
HKEY CreatePluginKey(HKEY Root, const char *SubKey);
HKEY OpenPluginKey(HKEY Root, const char *SubKey);

// "Route": 0 sends through the messenger only, 1 (the default, and what any
// other stored value means) tries the sessions route when the messenger is
// absent.
int ReadRouteSetting();
void WriteRouteSetting(int Route);
// The sessions route for one recipient whose messenger send failed with
// Status: the result of that route, or Status when wtsapi32 is not there.
DWORD SendToSessions(const WCHAR *Name, const WCHAR *Message, DWORD Bytes, DWORD Status);
// Releases what the sessions route loaded for one send.
void EndSessionRoute();
// The error box of a failed send: the recipient Name (NameLen bytes), the
// system's reason for Status, and the recipients not tried (Rest, may be
// empty).
void ShowSendError(const char *Name, size_t NameLen, DWORD Status, const char *Rest);

// The message dialog; 1 when the message reached every recipient.
int RunMessageDialog(const char *Sources);
// After a failure inside the dialog: keeps its recipients and text for the
// next opening (no host calls, no allocation; the items must not have been
// released yet); true when there was text. The history gets the text with
// KeepUnsentMessageInHistory.
bool KeepUnsentMessage();
void KeepUnsentMessageInHistory();
// The browse button: may rewrite Recipients (LINE_SIZE bytes).
void ChooseRecipients(char *Recipients, const char *Sources);

#endif
