/*
 * Lets the user pick a file by mouse or keyboard and hands back its full path. The file and
 * directory lists show whatever directory is current in DOS: a click on a drive, directory or
 * history entry changes it, then currentDir is read again and the lists are refilled. Run serves a
 * line editor for the name and the dialog's buttons in turn until one accepts or cancels, then
 * returns to the directory that was current at construction. The constructor reads types, history
 * and class directories from the ini file and the destructor writes them back.
 */
#include "ui/interaction/FileDialog.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/IniFile.h"
#include "core/Log.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"
#include "core/TextCopy.h"

// Indexed by file class from 1, so element 0 stays unused. A type is the key of an item in the
// type list, not its position.
FileClassRecord FileClasses[kFileClassCount + 1];
FileDialog* TheFileDialog = nullptr;

namespace {

constexpr const char* kSection = "FILEOPEN";
// A type's number is one character of its ini key, so 31 is written as V.
constexpr int32_t kMaxTypeNumber = 31;

// Time of the last click in the file list, in ticks of dos::Clock; a second click is measured
// against it.
uint32_t LastFileClick = 0;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// 1..9 as digits, 10 on as letters from A.
int32_t NumberOf(char c) {
    // Any other character, '0' included, gives 0, which the callers reject by asking for at least
    // 1.
    c = Upper(c);
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

// The inverse of NumberOf for 1 to 35: 10 gives 'A'. A type of 0 gives '0', which ReadIni later
// drops as no type.
char CharOf(int32_t n) { return n < 10 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10); }

// A text shorter than the prefix fails at its terminator, so the loop does not run past its end.
// An empty prefix matches every text.
bool StartsWithIgnoreCase(const char* text, const char* prefix) {
    for (; *prefix; ++prefix, ++text) {
        if (Upper(*text) != Upper(*prefix)) return false;
    }
    return true;
}

// The drive of a path that starts with a letter and a colon, else 0.
int32_t DriveOf(const char* path) {
    // For "C:\SCENES" the result is 3. The second character is read only after a letter, so an
    // empty path is not read past its end.
    const char c = Upper(path[0]);
    return (c >= 'A' && c <= 'Z' && path[1] == ':') ? c - 'A' + 1 : 0;
}

// Trusts a switch only when DOS then reports the drive as current. Success leaves the drive
// changed, so a caller that is only testing drives has to switch back.
bool MakeDriveCurrent(int32_t drive) { return dos::SetDrive(drive) && dos::GetDrive() == drive; }

// Keeps input polled during long directory scans; the position and buttons it gets are thrown
// away.
void PollOnce() {
    Point p;
    GetCursorPos(&p);
    uint16_t buttons = 0;
    PollInput(&p, &buttons, false);
}

// Shows the hourglass for the length of a scope, so the former shape comes back on every way out
// of it.
class BusyCursor {
public:
    BusyCursor() : previous(GetCursorShape()) { SetCursorShape(kHourglassCursor); }
    ~BusyCursor() {
        if (previous < kCursorShapeCount) SetCursorShape(previous);
    }

private:
    uint8_t previous;
};

}  // namespace

FileDialog::FileDialog(const char* ini) : iniPath(ini ? ini : "") {
    // This must come before anything changes the directory: the destructor and the end of each Run
    // go back to the one read here.
    ReadCurrentDir();
    startDirectory = currentDir;

    // The window grows with the font: a text height of 8 gives 336 by 280 pixels, which on a 640
    // by 480 screen spans 152 to 488 across and 100 to 380 down.
    const int32_t t = ScreenCanvas ? ScreenCanvas->TextHeight() : 8;
    const int32_t w = t * 42, h = t * 35;
    const int32_t cx = ScreenCanvas ? ScreenCanvas->GetWidth() / 2 : 320;
    const int32_t cy = ScreenCanvas ? ScreenCanvas->GetHeight() / 2 : 240;
    dialog = new (std::nothrow) Dialog(Rect(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h),
                                       Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    if (!dialog) {
        result = kFileDialogFailed;
        return;
    }
    // Has to precede Load, since only buttons added afterwards take these colours.
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    dialog->SetTitle("FILE DIALOG");
    dialog->SetVirtualSize(970, 940);
    if (!dialog->Load(MenuFilePath, "FILENAMEDIALOG")) {
        delete dialog;
        dialog = nullptr;
        result = kFileDialogNoSection;
        return;
    }
    // These getters end the program when a button is missing or of another kind, so the pointers
    // need no null test from here on.
    fileList = dialog->GetList(kFileListId);
    typeCombo = dialog->GetCombo(kFileTypeId);
    typeList = typeCombo->GetList();
    nameField = dialog->GetEdit(kFileNameFieldId);
    driveList = dialog->GetList(kFileDriveListId);
    historyList = dialog->GetList(kFileHistoryId);
    directoryList = dialog->GetList(kFileDirectoryListId);
    directoryLabel = dialog->GetLabel(kFileDirectoryLabelId);
    countLabel = dialog->GetLabel(kFileCountLabelId);
    for (int32_t id = kFileFirstCaptionId; id <= kFileLastCaptionId; ++id) dialog->GetLabel(id)->SetAlign(0, 1);
    historyList->SetShowTail(true);
    // The menu file's name field only lends its rectangle; the LineEditor created next takes its
    // place on the screen.
    nameField->Hide();
    editor = new (std::nothrow) LineEditor(nameField->GetRect(), 20, true);
    if (!editor) {
        result = kFileDialogFailed;
        return;
    }
    editor->SetColors(DialogFaceColor, DialogFaceColor, DialogFaceColor, DialogFaceColor, DialogTextColor,
                      DialogTextColor);
    editor->SetAlign(0, 2);

    ReadIni();
    FillHistory();
    // Used when the ini file gave no types. Each text has to begin with the extension, because
    // SetExtensionFromType takes it from there.
    if (typeList->GetCount() == 0) {
        typeList->Append("MDL [Zobra Scene]", 1);
        typeList->Append("GIF [Bitmap]", 2);
        typeList->Append("TGA [Bitmap]", 3);
    }
    const int32_t screenHeight = ScreenCanvas ? ScreenCanvas->GetHeight() : 480;
    const int32_t screenWidth = ScreenCanvas ? ScreenCanvas->GetWidth() : 640;
    typeList->FitHeight(typeCombo->GetRect().y0, Rect(0, 8, screenWidth, screenHeight - 8));
}

FileDialog::~FileDialog() {
    // Going back comes before WriteIni, so that a relative ini path leads to the same file the
    // constructor read.
    const char* start = Text(startDirectory);
    if (start[0]) {
        const int32_t drive = DriveOf(start);
        if ((drive && !MakeDriveCurrent(drive)) || !dos::ChDir(start)) {
            WriteLog("FILEOPN: Dtor cannot change back to '%s'!", start);
        }
    }
    // The types are written from a list that belongs to the dialog, so without a dialog there is
    // nothing to write from.
    if (dialog) WriteIni();
    while (ListNode* n = history.GetFirst()) history.Delete(n);
    delete editor;
    delete dialog;
}

void FileDialog::SetTitle(const char* text) {
    if (dialog) dialog->SetTitle(text);
}

// currentDir is only a copy of what DOS holds, so it must be read again after each change of drive
// or directory. A failed query leaves it empty.
void FileDialog::ReadCurrentDir() {
    if (!dos::GetCwd(currentDir, sizeof currentDir)) currentDir[0] = 0;
}

void FileDialog::ReadIni() {
    IniFile ini(Text(iniPath));
    // A missing file or section leaves the lists empty, and the constructor then supplies its own
    // types.
    if (!ini.Load() || !ini.FindSection(kSection)) return;
    char key[64];
    char value[dos::kMaxPath];
    int32_t types = 0;
    while (ini.NextKey(key, value)) {
        const size_t length = std::strlen(key);
        if (length < 2) continue;
        // The last character of a key is its number and the rest its kind: "ExtA" is type 10.
        const int32_t n = NumberOf(key[length - 1]);
        char prefix[64];
        // With the key's length as capacity, the terminator takes the place of the last character,
        // so "EXT1" becomes "EXT".
        CopyText(prefix, length, key);
        if (EqualIgnoreCase(prefix, "EXT") && n >= 1 && n <= kMaxTypeNumber) {
            typeList->Append(value, n);
            ++types;
        } else if (EqualIgnoreCase(prefix, "HIST") && n >= 1 && n <= kFileHistoryKept) {
            HistoryEntry* entry = new (std::nothrow) HistoryEntry(value);
            // The history owns an entry once Append succeeds; a refused one still belongs to this
            // code and is deleted here.
            if (entry && !history.Append(entry)) delete entry;
        } else if (EqualIgnoreCase(prefix, "CLASS") && n >= 1 && n <= kFileClassCount) {
            const int32_t type = NumberOf(value[0]);
            // The limit is the number of types read so far, so the EXT lines must stand before the
            // CLASS lines: a class of type 3 is dropped if only two types have been read.
            if (type >= 1 && type <= types) {
                FileClasses[n].type = type;
                // The value is a type character, a blank and the directory: "3 C:\SCENES" gives
                // type 3 and "C:\SCENES". Anything shorter than three characters has no directory.
                FileClasses[n].directory = std::strlen(value) >= 3 ? value + 2 : "";
            }
        }
    }
}

void FileDialog::WriteIni() {
    IniFile ini(Text(iniPath));
    // The section is not created here: without it nothing is saved.
    if (!ini.Load() || !ini.FindSection(kSection)) return;
    char key[16];
    // Only types 1..31 can be read back.
    for (int32_t i = 1; i <= typeList->GetCount() && i <= kMaxTypeNumber; ++i) {
        std::snprintf(key, sizeof key, "Ext%c", CharOf(i));
        ini.Set(key, typeList->GetItem(i)->GetText(), kSection);
    }
    int32_t i = 1;
    // The newest directories come first, as AddHistory puts them there, so the limit cuts off the
    // oldest.
    for (ListNode* n = history.GetFirst(); n && i <= kFileHistoryKept; n = history.GetNext(n), ++i) {
        std::snprintf(key, sizeof key, "Hist%d", int(i));
        ini.Set(key, static_cast<HistoryEntry*>(n)->GetDirectory(), kSection);
    }
    for (int32_t c = 1; c <= kFileClassCount; ++c) {
        std::snprintf(key, sizeof key, "Class%c", CharOf(c));
        const String& dir = FileClasses[c].directory;
        // ReadIni skips exactly two characters before the directory, so this layout must match it:
        // type 12 with C:\SCENES is written as "C C:\SCENES".
        std::snprintf(scratch, sizeof scratch, "%c %s", CharOf(FileClasses[c].type), dir.GetText() ? dir.GetText() : "");
        ini.Set(key, scratch, kSection);
    }
    ini.SaveOrLog();
}

void FileDialog::FillHistory() {
    historyList->Clear();
    int32_t i = 1;
    // The list shows the entries in the order of the history, which lets HandleButton find an
    // entry by counting to the clicked position.
    for (ListNode* n = history.GetFirst(); n; n = history.GetNext(n)) {
        historyList->Append(static_cast<HistoryEntry*>(n)->GetDirectory(), i++);
    }
}

// Moves a directory to the front or adds it there, so none appears twice: adding B to A, B, C
// gives B, A, C.
void FileDialog::AddHistory(const char* dir) {
    // Copied before any entry is deleted, because dir may point into the text of the very entry
    // that goes.
    String copy(dir);
    for (ListNode* n = history.GetFirst(); n;) {
        // Fetched first, since the node may be gone by the end of this turn.
        ListNode* next = history.GetNext(n);
        if (EqualIgnoreCase(static_cast<HistoryEntry*>(n)->GetDirectory(), copy.GetText() ? copy.GetText() : "")) {
            history.Delete(n);
        }
        n = next;
    }
    HistoryEntry* entry = new (std::nothrow) HistoryEntry(copy.GetText());
    if (entry && !history.Prepend(entry)) delete entry;
    FillHistory();
}

void FileDialog::FillDrives() {
    driveList->Clear();
    const int32_t current = dos::GetDrive();
    // The last drive reported is offered too.
    const int32_t count = dos::DriveCount();
    // Drive 1 is A, so A and B are never tried.
    for (int32_t d = 3; d <= count; ++d) {
        const char letter = static_cast<char>('A' + d - 1);
        // The comparison is exact, so SkipDrives has to hold capital letters.
        if (std::strchr(SkipDrives, letter)) continue;
        // A drive is offered only if it can really be made current, which is why the original one
        // is restored after the loop.
        if (!MakeDriveCurrent(d)) continue;
        std::snprintf(scratch, sizeof scratch, "[-%c-]", letter);
        driveList->Append(scratch, d);
        // The selection goes by position, and the item just added is the last one; the item's key
        // is the drive number.
        if (d == current) driveList->SetSelection(driveList->GetCount());
    }
    dos::SetDrive(current);
}

void FileDialog::FillDirectories() {
    directoryList->Clear();
    // A root such as "C:\" has three characters, and there is no parent to offer there.
    const bool atRoot = std::strlen(currentDir) == 3;
    dos::FindData f;
    int32_t key = 1, seen = 0;
    for (bool found = dos::FindFirst("*.*", dos::kAttrDirectory, &f); found; found = dos::FindNext(&f)) {
        // Asking DOS for directories also returns ordinary files, so those are sorted out here.
        if (!(f.attrib & dos::kAttrDirectory)) continue;
        if (std::strcmp(f.name, ".") == 0) continue;
        if (atRoot && std::strcmp(f.name, "..") == 0) continue;
        // The brackets mark a directory on the screen; HandleButton strips them before changing to
        // it.
        std::snprintf(scratch, sizeof scratch, "[%s]", f.name);
        directoryList->AddSorted(scratch, key++);
        if (++seen % 2 == 0) PollOnce();
    }
}

void FileDialog::FillFiles() {
    fileList->Clear();
    // Without an extension the pattern is "*.*", otherwise for example "*.MDL".
    std::snprintf(scratch, sizeof scratch, "*.%s", extension[0] ? extension : "*");
    dos::FindData f;
    int32_t key = 1;
    for (bool found = dos::FindFirst(scratch, dos::kAttrNormal, &f); found; found = dos::FindNext(&f)) {
        if (f.attrib & dos::kAttrDirectory) continue;
        fileList->AddSorted(f.name, key++);
        // The key has already moved on, so one less is the number of files added: input is polled
        // after 16, 32 and so on.
        if ((key - 1) % 16 == 0) PollOnce();
    }
    if (fileList->GetCount() == 0) {
        countLabel->SetText("Files (None)");
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "Files (%d)", int(fileList->GetCount()));
        countLabel->SetText(text);
    }
}

void FileDialog::FillAll() {
    BusyCursor busy;
    // Drives come first because testing them switches the current one; FillDrives puts it back
    // before the other two scan the current directory.
    FillDrives();
    FillDirectories();
    FillFiles();
}

void FileDialog::SetExtensionFromType() {
    // A type's text starts with its extension, and the short array keeps just that part: "GIF
    // [Bitmap]" gives "GIF".
    CopyText(extension, typeList->GetSelectedText());
    // A user-defined type is padded with blanks to three characters.
    for (int i = 2; i >= 0 && (extension[i] == ' ' || extension[i] == 0); --i) extension[i] = 0;
}

// Selects the first type whose text begins with the extension. When there is none it appends one,
// so that a pattern typed by the user becomes a type of its own, which WriteIni saves with the
// others.
void FileDialog::SelectTypeByExtension() {
    for (char* p = extension; *p; ++p) *p = Upper(*p);
    int32_t lastKey = 0;
    for (int32_t i = 1; i <= typeList->GetCount(); ++i) {
        const ListItem* item = typeList->GetItem(i);
        if (StartsWithIgnoreCase(item->GetText(), extension)) {
            typeList->SelectKey(item->GetKey());
            typeCombo->Redraw();
            return;
        }
        lastKey = item->GetKey();
    }
    char text[TextButton::kTextSize];
    std::snprintf(text, sizeof text, "%-3s [User-defined]", extension);
    // The new key is one above that of the last item: after keys 1 to 3, "BMP" becomes type 4.
    typeList->Append(text, lastKey + 1);
    typeList->SelectKey(lastKey + 1);
    typeCombo->Redraw();
}

void FileDialog::UpdateAcceptButton() {
    // The accept button takes name as it stands, without passing through TakeName, so patterns and
    // names starting with a dot have to be kept from it here.
    const bool plain = name[0] && name[0] != '.' && !std::strpbrk(name, "?*");
    dialog->SetButtonDisabled(kFileAcceptId, !plain);
}

void FileDialog::ShowDirectoryAndName() {
    if (ScreenCanvas) {
        const int32_t room = directoryLabel->GetRect().Width() - 8;
        int32_t n = static_cast<int32_t>(std::strlen(currentDir));
        if (n > TextButton::kTextSize - 1) n = TextButton::kTextSize - 1;
        // Looks for the longest shortened path that fits the label. The width is measured at each
        // length, as a character count alone does not tell the pixels.
        for (; n > 0; --n) {
            if (ScreenCanvas->TextWidth(ShortenPath(currentDir, n)) <= room) break;
        }
        directoryLabel->SetText(ShortenPath(currentDir, n));
    }
    if (name[0]) {
        CopyText(shown, name);
    } else {
        std::snprintf(shown, sizeof shown, "*.%s", extension);
    }
    // Cut to what the editor can hold, so that an untouched text compares equal in TakeName. If
    // the editor holds 20 characters, a name of 25 is shown as 20 while name keeps all 25.
    shown[editor->GetMaxLength()] = 0;
    editor->Restart(shown);
    // The starting point for noticing changes, both in Run and in TakeName.
    CopyText(edited, editor->GetText());
    dialog->SetButtonDisabled(kFileAcceptId, name[0] == 0);
}

// Turns the editor's text into a name or a new pattern. True means that name is ready to be
// accepted; after false Run shows directory and name afresh.
bool FileDialog::TakeName() {
    // Unchanged, the editor still shows the name it was given, which may be
    // longer than the editor holds: keep the whole name then.
    if (std::strcmp(edited, shown) != 0) CopyText(name, edited);
    if (std::strpbrk(name, "?*")) {
        // Only a pattern with exactly one dot sets the extension, and the part before the dot is
        // ignored: "A*.GIF" lists "*.GIF". Others, such as "*", are dropped and the old pattern
        // comes back.
        const char* dot = std::strchr(name, '.');
        if (dot && !std::strchr(dot + 1, '.')) {
            CopyText(extension, dot + 1);
            SelectTypeByExtension();
            name[0] = 0;
            BusyCursor busy;
            FillFiles();
        } else {
            name[0] = 0;
        }
        return false;
    }
    if (name[0] && name[0] != '.') {
        if (extension[0]) AddExtension(name, extension);
        return true;
    }
    name[0] = 0;
    return false;
}

bool FileDialog::HandleButton(Button* b, bool* accepted, bool* cancelled) {
    const int32_t id = b->GetId();
    if (id == kFileAcceptId) {
        *accepted = true;
        return true;
    }
    if (id == kFileCancelId) {
        *cancelled = true;
        return true;
    }
    if (id == kFileTypeId) {
        const int32_t key = typeList->GetSelectedKey();
        // Remembered for the class, so its next Run starts with this type.
        if (key > 0) FileClasses[currentClass].type = key;
        SetExtensionFromType();
        // A name chosen under the former type no longer applies; empty, it makes the editor show
        // the new pattern.
        name[0] = 0;
        {
            BusyCursor busy;
            FillFiles();
        }
        ShowDirectoryAndName();
        return true;
    }
    ListButton* list = static_cast<ListButton*>(b);
    // The kind is tested first, because the cast pointer may be used only once the button is known
    // to be a list.
    if (b->GetType() != kListButtonKind || !list->ItemClicked() || list->GetSelectedKey() < 0) return false;

    if (id == kFileListId) {
        const uint32_t now = dos::Clock();
        const char* text = list->GetSelectedText();
        // A second click on the same name within the limit accepts it. The clock counts
        // hundredths, so 35 ticks are 0.35 seconds. The comparison must precede the copy below,
        // which would make the names equal every time.
        if (std::strcmp(text, name) == 0 && (now - LastFileClick) * 0.01 <= kDoubleClickSeconds) *accepted = true;
        CopyText(name, text);
        LastFileClick = now;
        if (!*accepted) ShowDirectoryAndName();
        return true;
    }
    if (id == kFileHistoryId) {
        ListNode* node = history.GetFirst();
        for (int32_t i = 1; node && i < list->SelectedIndex(); ++i) node = history.GetNext(node);
        if (!node) return false;
        // AddHistory deletes the entry this text belongs to, so a local copy is needed.
        char dir[dos::kMaxPath];
        CopyText(dir, static_cast<HistoryEntry*>(node)->GetDirectory());
        AddHistory(dir);
        // The chosen directory has just moved to the top.
        historyList->SetSelection(1);
        const int32_t drive = DriveOf(dir);
        if (!drive || MakeDriveCurrent(drive)) {
            if (!dos::ChDir(dir)) WriteLog("FILEOPN: Cannot change to '%s' in history list!", dir);
            name[0] = 0;
            driveList->SelectKey(dos::GetDrive());
        } else {
            std::snprintf(scratch, sizeof scratch, "Drive %c: not\navailable.", dir[0]);
            ErrorBox(scratch);
            driveList->SelectKey(dos::GetDrive());
        }
    } else if (id == kFileDirectoryListId) {
        char sub[dos::kMaxName];
        const char* text = list->GetSelectedText();
        CopyText(sub, text[0] == '[' ? text + 1 : text);
        const size_t n = std::strlen(sub);
        if (n && sub[n - 1] == ']') sub[n - 1] = 0;
        char left[dos::kMaxName];
        // Saved before the change of directory: going up from C:\A\B should leave "[B]" selected
        // in the list of C:\A.
        CopyText(left, GetFileName(currentDir));
        if (!dos::ChDir(sub)) return false;
        name[0] = 0;
        ReadCurrentDir();
        {
            BusyCursor busy;
            FillDirectories();
            FillFiles();
        }
        if (std::strcmp(sub, "..") == 0) {
            std::snprintf(scratch, sizeof scratch, "[%s]", left);
            for (int32_t i = 1; i <= directoryList->GetCount(); ++i) {
                if (EqualIgnoreCase(directoryList->GetItem(i)->GetText(), scratch)) {
                    directoryList->SetSelection(i);
                    break;
                }
            }
        }
        ShowDirectoryAndName();
        return true;
    } else if (id == kFileDriveListId) {
        const int32_t drive = list->GetSelectedKey();
        if (drive <= 2 || drive == dos::GetDrive()) return false;
        name[0] = 0;
        if (!MakeDriveCurrent(drive)) {
            std::snprintf(scratch, sizeof scratch, "Cannot change\nto Drive %c:", static_cast<char>('A' + drive - 1));
            ErrorBox(scratch);
        }
    } else {
        return false;
    }
    // Shared end of the history and drive branches. It runs after a failed change too, so the
    // lists show where DOS really is.
    ReadCurrentDir();
    {
        BusyCursor busy;
        FillDirectories();
        FillFiles();
    }
    ShowDirectoryAndName();
    return true;
}

// The path is read as well as written: its directory is where the dialog starts, and it receives
// the choice only when the result is true.
bool FileDialog::Run(int32_t fileClass, char* path, size_t capacity) {
    if (fileClass < 1 || fileClass > kFileClassCount) {
        WriteLog("FILEOPN: File class %d is not 1..10", int(fileClass));
        return false;
    }
    if (!dialog || !editor || !path || capacity == 0) return false;
    currentClass = fileClass;
    typeList->SelectKey(FileClasses[fileClass].type);
    const String& classDir = FileClasses[fileClass].directory;
    // A class without a directory of its own starts where the last Run ended.
    if (classDir.GetText() && classDir.GetText()[0]) lastDirectory = classDir;
    const bool textMode = GetTextInputMode();
    // The former mode is put back at the very end, so no return may be added in between.
    SetTextInputMode(true);

    const char* last = Text(lastDirectory);
    if (last[0]) {
        // DOS keeps a current directory for each drive, and changing it does not switch drives, so
        // the drive is handled separately.
        const int32_t drive = DriveOf(last);
        if (drive && !MakeDriveCurrent(drive)) {
            WriteLog("FILEOPN: Cannot change to %c: (%d) in %s", last[0], int(drive), last);
        }
        if (!dos::ChDir(last)) WriteLog("FILEOPN: Cannot change to '%s'", last);
    }
    if (path[0]) {
        const int32_t drive = DriveOf(path);
        if (drive && !MakeDriveCurrent(drive)) {
            std::snprintf(scratch, sizeof scratch, "Drive %c: is not available.\nUsing Drive %c: instead.", path[0],
                          static_cast<char>('A' + dos::GetDrive() - 1));
            NoticeBox(scratch);
        } else {
            const char* end = nullptr;
            for (const char* p = path; *p; ++p) {
                if (IsSeparator(*p)) end = p;
            }
            // A bare file name such as "A.MDL" has no separator and leaves the directory alone.
            if (end) {
                char dir[dos::kMaxPath];
                // In "C:\SCENES\A.MDL" the last separator is at 9, giving "C:\SCENES"; in
                // "C:\A.MDL" it is at 2, raised to 3 below to give "C:\" with its backslash.
                size_t n = size_t(end - path);
                // A root keeps its backslash: "C:" alone names no directory.
                if (n == 0 || (n == 2 && path[1] == ':')) ++n;
                if (n >= sizeof dir) n = sizeof dir - 1;
                std::memcpy(dir, path, n);
                dir[n] = 0;
                if (!dos::ChDir(dir)) {
                    std::snprintf(scratch, sizeof scratch, "Cannot change to\n%s", dir);
                    ErrorBox(scratch);
                }
            }
        }
    }

    SetExtensionFromType();
    // Only the directory of path is used; its file name is not offered.
    name[0] = 0;
    SelectTypeByExtension();
    // Must precede FillAll, as FillDirectories tells a root by currentDir.
    ReadCurrentDir();
    FillAll();
    dialog->Poll(nullptr);
    ShowDirectoryAndName();

    bool accepted = false, cancelled = false;
    // Each turn gives the editor one step and then polls the dialog without waiting, so typing and
    // clicking work side by side.
    while (!accepted && !cancelled) {
        const int32_t r = editor->Step(edited, sizeof edited);
        if (r == LineEditor::kEnter || r == LineEditor::kTab || r == LineEditor::kShiftTab) {
            accepted = TakeName();
            if (!accepted) ShowDirectoryAndName();
        } else if (r == LineEditor::kCancelled) {
            cancelled = true;
        } else if (std::strcmp(editor->GetText(), edited) != 0) {
            CopyText(edited, editor->GetText());
            CopyText(name, edited);
            UpdateAcceptButton();
        }
        // Leaves before the dialog is polled, so that a click cannot change a decision already
        // made.
        if (accepted || cancelled) break;
        Button* b = nullptr;
        if (dialog->Poll(&b) && b) HandleButton(b, &accepted, &cancelled);
    }

    if (editor->IsOpen()) editor->Close();
    dialog->Close();
    bool chosen = false;
    if (accepted) {
        char chosenPath[dos::kMaxPath + dos::kMaxName + 8];
        const size_t dirLength = std::strlen(currentDir);
        // A root already ends in a backslash, while "C:\SCENES" needs one before the name.
        const bool slash = dirLength && IsSeparator(currentDir[dirLength - 1]);
        std::snprintf(chosenPath, sizeof chosenPath, "%s%s%s", currentDir, slash ? "" : "\\", name);
        if (extension[0]) AddExtension(chosenPath, extension);
        // The terminator counts too. A path that does not fit leaves the caller's buffer, the
        // history and the class untouched.
        if (std::strlen(chosenPath) + 1 > capacity) {
            WriteLog("FILEOPN: Chosen path does not fit its buffer: %s", chosenPath);
        } else {
            CopyText(path, capacity, chosenPath);
            FileClasses[fileClass].directory = currentDir;
            AddHistory(currentDir);
            chosen = true;
        }
    }

    ReadCurrentDir();
    // Kept even after a cancel, unlike the class's directory, and taken before the change back to
    // the start directory.
    lastDirectory = currentDir;
    const char* start = Text(startDirectory);
    const int32_t drive = DriveOf(start);
    if ((drive && !MakeDriveCurrent(drive)) || !dos::ChDir(start)) {
        WriteLog("FILEOPN: Cannot change back to '%s'", start);
    }
    SetTextInputMode(textMode);
    return chosen;
}

int32_t InitFileDialog(const char* iniPath) {
    // The old dialog goes first, as its destructor writes the ini file that the new one then
    // reads.
    delete TheFileDialog;
    TheFileDialog = new (std::nothrow) FileDialog(iniPath);
    if (!TheFileDialog || TheFileDialog->GetResult() != 0) {
        delete TheFileDialog;
        TheFileDialog = nullptr;
        // The caller gets this one code whatever the constructor reported.
        return kFileDialogFailed;
    }
    return 0;
}

// False means that no dialog was set up, the user cancelled, or the path could not be returned.
bool SelectFile(int32_t fileClass, char* path, size_t capacity, const char* title) {
    if (!TheFileDialog) return false;
    TheFileDialog->SetTitle(title);
    return TheFileDialog->Run(fileClass, path, capacity);
}

// Deleting the dialog is what saves types, history and class directories, so this has to run
// before the program ends. A second call does nothing.
void DoneFileDialog() {
    delete TheFileDialog;
    TheFileDialog = nullptr;
}
