// The one dialog through which the user picks a file to load or a name to
// save under: drives, the directories and matching files of the current
// directory, a history of directories and a name field. Per file class it
// remembers the file type and directory used last, in section FILEOPEN of
// ZOBRA.INI, read when it is made and written when it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/List.h"
#include "core/Strings.h"
#include "platform/Dos.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/LineEditor.h"

// Ids of section FILENAMEDIALOG.
enum FileDialogId : int32_t {
    kFileListId = 1523,
    kFileTypeId = 1530,
    kFileAcceptId = 1531,
    kFileCancelId = 1532,
    kFileNameFieldId = 1534,
    kFileDriveListId = 1535,
    kFileHistoryId = 1546,
    kFileDirectoryListId = 1548,
    kFileDirectoryLabelId = 1549,
    kFileFirstCaptionId = 1550,
    kFileCountLabelId = 1553,
    kFileLastCaptionId = 1555,
};

constexpr int32_t kFileClassCount = 10;
constexpr int32_t kFileHistoryKept = 6;
// InitFileDialog's answer when the dialog could not be made.
constexpr int32_t kFileDialogFailed = 0x4000;
constexpr int32_t kFileDialogNoSection = 0x5000;
// Two clicks on a file within this many seconds accept it.
constexpr double kDoubleClickSeconds = 0.25;

class HistoryEntry : public ListNode {
public:
    explicit HistoryEntry(const char* dir) : directory(dir) {}
    const char* GetDirectory() const { return directory.GetText() ? directory.GetText() : ""; }

private:
    String directory;
};

class FileDialog {
public:
    explicit FileDialog(const char* iniPath);
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    void SetTitle(const char* text);
    // Class 1..10; the path (capacity bytes) holds a proposal on entry and
    // the chosen path when true is returned. A result that does not fit is
    // refused: logged, false, the path unchanged.
    bool Run(int32_t fileClass, char* path, size_t capacity);

    int32_t GetResult() const { return result; }
    Dialog* GetDialog() const { return dialog; }
    LineEditor* GetNameEditor() const { return editor; }
    const List& GetHistory() const { return history; }
    const char* GetStartDirectory() const { return Text(startDirectory); }
    const char* GetLastDirectory() const { return Text(lastDirectory); }

private:
    static const char* Text(const String& s) { return s.GetText() ? s.GetText() : ""; }

    void ReadIni();
    void WriteIni();
    void ReadCurrentDir();
    void FillDrives();
    void FillDirectories();
    void FillFiles();
    void FillHistory();
    void FillAll();
    void AddHistory(const char* dir);
    void SelectTypeByExtension();
    void SetExtensionFromType();
    // The current path in its label; the name, or "*." and the extension,
    // in the name editor.
    void ShowDirectoryAndName();
    void UpdateAcceptButton();
    // Changes to a drive and then to a directory; false when either fails.
    bool ChangeTo(const char* dir, const char* failure);
    bool HandleButton(Button* b, bool* accepted, bool* cancelled);
    // A name that ended the editor: true when it is to be accepted.
    bool TakeName();

    String startDirectory;
    String lastDirectory;
    String iniPath;
    List history;
    char currentDir[dos::kMaxPath] = {};
    char name[dos::kMaxName] = {};
    char extension[4] = {};
    char scratch[dos::kMaxPath + 64] = {};
    // What the name editor was last given and last held.
    char shown[LineEditor::kTextSize] = {};
    char edited[LineEditor::kTextSize] = {};

    Dialog* dialog = nullptr;
    ListButton* driveList = nullptr;
    ListButton* directoryList = nullptr;
    ListButton* historyList = nullptr;
    ListButton* fileList = nullptr;
    ComboButton* typeCombo = nullptr;
    ListButton* typeList = nullptr;
    LabelButton* directoryLabel = nullptr;
    LabelButton* countLabel = nullptr;
    EditButton* nameField = nullptr;
    LineEditor* editor = nullptr;
    int32_t result = 0;
    int32_t currentClass = 1;
};

// The file type and last directory of each class (1..10).
struct FileClassRecord {
    int32_t type = 1;
    String directory;
};
extern FileClassRecord FileClasses[kFileClassCount + 1];

extern FileDialog* TheFileDialog;

// 0 when the dialog was made, kFileDialogFailed when not.
int32_t InitFileDialog(const char* iniPath);
bool SelectFile(int32_t fileClass, char* path, size_t capacity, const char* title);
template <size_t N>
bool SelectFile(int32_t fileClass, char (&path)[N], const char* title) {
    return SelectFile(fileClass, path, N, title);
}
void DoneFileDialog();
