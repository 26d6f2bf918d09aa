// What Courier's parts share: message numbers, the error box, the busy
// notice, dialog tables, held blocks and the settings.
#ifndef COURIER_COURIER_H
#define COURIER_COURIER_H

#include "host.h"

#include <windows.h>

enum { RECIPIENTS_SIZE = 513, DOMAINS_SIZE = 512 };

extern wchar_t LastRecipients[RECIPIENTS_SIZE];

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

const wchar_t *GetMessageText(int MsgNumber);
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
};
void RestoreBusyNotices();

// A dialog item as a table entry. Data below 2000 is a message number, any
// other value the address of a literal text.
struct PackedDialogItem {
  unsigned char Type, X1, Y1, X2, Y2, Focus;
  const char *History;
  unsigned Flags;
  unsigned char DefaultButton;
  INT_PTR Data;
};
enum { MESSAGE_NUMBER_LIMIT = 2000 };
void ExpandDialogItems(const PackedDialogItem *Packed, HostDialogItem *Items, int Count);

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

// The settings' names.
extern const char SourcesSetting[];    // "Domains"
extern const char RouteSetting[];      // "Route"
// "COURIER_message0" to "9".
const char *HistoryValueName(int Entry);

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
void ShowSendError(const wchar_t *Name, size_t NameLen, DWORD Status, const wchar_t *Rest);

// The message dialog; 1 when the message reached every recipient.
int RunMessageDialog(const wchar_t *Sources);
// After a failure inside the dialog: keeps its recipients and text for the
// next opening (no host calls, no allocation; the items must not have been
// released yet); true when there was text. The history gets the text with
// KeepUnsentMessageInHistory.
bool KeepUnsentMessage();
void KeepUnsentMessageInHistory();
// The browse button: may rewrite Recipients (LINE_SIZE characters).
void ChooseRecipients(wchar_t *Recipients, const wchar_t *Sources);
// The configuration dialog; 1 when it was closed with OK.
int ConfigureCourier();
// What the menu item opens: the message dialog with the stored sources; 1
// when the message reached every recipient.
int OpenCourier();
// After a failure inside OpenCourier: the screen restored, what was typed
// kept, the error box.
void RecoverFromFailure();

#endif
