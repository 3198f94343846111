// Message boxes and the save-file dialog, behind a replaceable presenter:
// the Qt presenter by default, a recording presenter in tests.
//
// Both calls may be made from any thread: off the user-interface thread
// they are sent there and the caller waits for the answer.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace fw {

class CDialog;

// Buttons and icons (Windows values).
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNOCANCEL = 0x00000003;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_TYPEMASK = 0x0000000F;
constexpr unsigned MB_ICONERROR = 0x00000010;  // also MB_ICONSTOP, MB_ICONHAND
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONWARNING = 0x00000030;      // also MB_ICONEXCLAMATION
constexpr unsigned MB_ICONINFORMATION = 0x00000040;  // also MB_ICONASTERISK
constexpr unsigned MB_ICONMASK = 0x000000F0;

struct MessageBoxRequest {
    std::string text;     // UTF-8; "\r\n" and "\n" both break lines
    std::string caption;  // UTF-8
    unsigned flags = MB_OK;
    int ownerTemplateId = 0;  // template number of the owner dialog, 0 when none
    unsigned Buttons() const { return flags & MB_TYPEMASK; }
    unsigned Icon() const { return flags & MB_ICONMASK; }
};

struct SaveFileRequest {
    std::string title;               // UTF-8; empty: the presenter's own title
    std::string folder;              // initial folder; empty: the current folder
    std::string defaultName;         // proposed file name
    std::string filter = "*.txt";    // e.g. "Текстовые файлы (*.txt)" or "*.txt"
    std::string defaultExt = "txt";  // appended when the chosen name has none
    bool confirmOverwrite = true;
    int ownerTemplateId = 0;
};

class IPresenter {
public:
    virtual ~IPresenter() = default;
    // Returns IDOK, IDCANCEL, IDYES or IDNO. owner may be null.
    virtual int ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) = 0;
    // The chosen full path (UTF-8), or nothing when cancelled.
    virtual std::optional<std::string> ShowSaveFile(QWidget* owner,
                                                    const SaveFileRequest& request) = 0;
    // The chosen existing file (UTF-8), or nothing when cancelled; the
    // request's defaultExt and confirmOverwrite are not used.
    virtual std::optional<std::string> ShowOpenFile(QWidget* owner,
                                                    const SaveFileRequest& request) = 0;
};

// QMessageBox and QFileDialog.
class CQtPresenter : public IPresenter {
public:
    int ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) override;
    std::optional<std::string> ShowSaveFile(QWidget* owner,
                                            const SaveFileRequest& request) override;
    std::optional<std::string> ShowOpenFile(QWidget* owner,
                                            const SaveFileRequest& request) override;
};

// Records every box and answers from a scripted queue. With the queue empty
// a box gets the default answer: the one set by SetDefaultAnswer, or else
// the box's first button (IDOK for MB_OK and MB_OKCANCEL, IDYES for
// MB_YESNO). A save or open dialog gets the next queued path, or cancel.
// An optional callback runs while each box is "up" (on the user-interface
// thread), e.g. to look at the windows behind it.
class CRecordingPresenter : public IPresenter {
public:
    int ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) override;
    std::optional<std::string> ShowSaveFile(QWidget* owner,
                                            const SaveFileRequest& request) override;
    std::optional<std::string> ShowOpenFile(QWidget* owner,
                                            const SaveFileRequest& request) override;

    void QueueAnswer(int answer);
    void SetDefaultAnswer(int answer);  // 0: the first button
    void QueueSavePath(std::optional<std::string> path);
    void OnBox(std::function<void(const MessageBoxRequest&)> callback);

    std::vector<MessageBoxRequest> Boxes() const;
    std::vector<SaveFileRequest> SaveRequests() const;
    std::vector<SaveFileRequest> OpenRequests() const;
    size_t BoxCount() const;
    std::optional<MessageBoxRequest> LastBox() const;
    void Clear();  // forgets boxes, requests and queues

private:
    mutable std::mutex m_mutex;
    std::vector<MessageBoxRequest> m_boxes;
    std::vector<SaveFileRequest> m_saves;
    std::vector<SaveFileRequest> m_opens;
    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_paths;
    int m_default = 0;
    std::function<void(const MessageBoxRequest&)> m_callback;
};

// The presenter in use (never null; the Qt presenter until replaced).
void SetPresenter(std::shared_ptr<IPresenter> presenter);
std::shared_ptr<IPresenter> GetPresenter();

// A modal message box owned by owner (may be null).
int MessageBox(CDialog* owner, std::string_view text, std::string_view caption,
               unsigned flags = MB_OK);
int MessageBox(CDialog* owner, const QString& text, const QString& caption, unsigned flags = MB_OK);
inline int MessageBox(CDialog* owner, const char* text, const char* caption,
                      unsigned flags = MB_OK) {
    return MessageBox(owner, std::string_view(text ? text : ""),
                      std::string_view(caption ? caption : ""), flags);
}
inline int MessageBox(CDialog* owner, const std::string& text, const std::string& caption,
                      unsigned flags = MB_OK) {
    return MessageBox(owner, std::string_view(text), std::string_view(caption), flags);
}
// The application's own message box: caption = the application name, owner
// = the application's main window.
int AfxMessageBox(std::string_view text, unsigned flags = MB_OK);

// The save-file dialog; the chosen path, or nothing when cancelled.
std::optional<std::string> SaveFileDialog(CDialog* owner, SaveFileRequest request);
// The open-file dialog; the chosen path, or nothing when cancelled.
std::optional<std::string> OpenFileDialog(CDialog* owner, SaveFileRequest request);

}  // namespace fw
