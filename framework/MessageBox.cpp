/*
 * Shows message boxes and file dialogs through whichever presenter is installed. The free
 * functions at the end pack their arguments into a request, fetch the presenter and call it on the
 * user-interface thread, where the owner dialog is turned into a widget. One presenter drives the
 * Qt dialogs; the other notes each request and answers from queues filled beforehand. The
 * installed presenter is shared between threads behind one mutex, and the recording presenter
 * guards its own lists with another. Neither mutex is held while a Qt dialog is up or a callback
 * runs.
 */
#include "framework/MessageBox.h"

#include "framework/Dialog.h"
#include "framework/UiThread.h"
#include "framework/WidgetText.h"
#include "framework/WinApp.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace fw {
namespace {

std::mutex g_presenterMutex;
std::shared_ptr<IPresenter> g_presenter;

// Only the type bits count: MB_YESNO | MB_ICONQUESTION is 0x24, the mask leaves 0x04, and the
// answer is IDYES.
int FirstButton(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        default:
            return IDOK;
    }
}

// The icon bits form one number, not separate switches: MB_ICONWARNING (0x30) contains the bits of
// both MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20). The masked value is therefore compared
// whole; testing single bits would take a warning for an error.
QMessageBox::Icon QtIcon(unsigned flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A dialog without a window gives a null owner, so the box then opens without a parent. The
// callers run this inside the lambda sent to the user-interface thread, so the window is looked up
// there, just before showing.
QWidget* OwnerWidget(CDialog* owner) {
    if (owner && owner->IsWindow()) return owner->Window();
    return nullptr;
}

}  // namespace

// ---- Qt presenter -----------------------------------------------------------------

int CQtPresenter::ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) {
    QMessageBox box(QtIcon(request.flags), ToQ(request.caption), ToLf(ToQ(request.text)),
                    QMessageBox::NoButton, owner);
    // Pairs a Qt button with the Windows result it stands for. The list decides which buttons are
    // added, which one is the default, and how the pressed button is turned back into a result.
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (request.Buttons()) {
        case MB_OKCANCEL:
            choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES},
                       {QMessageBox::No, IDNO},
                       {QMessageBox::Cancel, IDCANCEL}};
            break;
        default:
            choices = {{QMessageBox::Ok, IDOK}};
            break;
    }
    // The buttons speak the program's language.
    const auto label = [](QMessageBox::StandardButton b) {
        switch (b) {
            case QMessageBox::Cancel:
                return QString::fromUtf8("Отмена");
            case QMessageBox::Yes:
                return QString::fromUtf8("Да");
            case QMessageBox::No:
                return QString::fromUtf8("Нет");
            default:
                return QStringLiteral("OK");
        }
    };
    for (const Choice& c : choices) box.addButton(c.button)->setText(label(c.button));
    // The first entry must be the default answer, here OK or Yes, matching what FirstButton picks
    // for recorded boxes. front() also relies on every case leaving at least one choice.
    box.setDefaultButton(choices.front().button);
    // exec() runs its own event loop, so other events of the program are handled before it
    // returns.
    const int pressed = box.exec();
    for (const Choice& c : choices)
        if (pressed == c.button) return c.result;
    // Closed without a button: Cancel when there is one, else the only answer.
    return request.Buttons() == MB_YESNO ? IDNO : (request.Buttons() == MB_OK ? IDOK : IDCANCEL);
}

std::optional<std::string> CQtPresenter::ShowSaveFile(QWidget* owner,
                                                      const SaveFileRequest& request) {
    QString start = ToQ(request.folder);
    // The dialog takes folder and name as one path: folder /data with name a.txt starts at
    // /data/a.txt. An absolute defaultName wins over the folder, because QDir::filePath returns it
    // unchanged.
    if (!request.defaultName.empty())
        start = start.isEmpty() ? ToQ(request.defaultName)
                                : QDir(start).filePath(ToQ(request.defaultName));
    QFileDialog::Options options;
    if (!request.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
    QString path = QFileDialog::getSaveFileName(owner, ToQ(request.title), start,
                                                ToQ(request.filter), nullptr, options);
    if (path.isEmpty()) return std::nullopt;
    // With defaultExt "txt", the name report becomes report.txt while report.csv stays as chosen.
    if (!request.defaultExt.empty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ToQ(request.defaultExt);
    return FromQ(path);
}

// Starts in the request's folder; defaultName is not used here either.
std::optional<std::string> CQtPresenter::ShowOpenFile(QWidget* owner,
                                                      const SaveFileRequest& request) {
    const QString path = QFileDialog::getOpenFileName(owner, ToQ(request.title),
                                                      ToQ(request.folder), ToQ(request.filter));
    if (path.isEmpty()) return std::nullopt;
    return FromQ(path);
}

// ---- recording presenter ----------------------------------------------------------

int CRecordingPresenter::ShowMessageBox(QWidget*, const MessageBoxRequest& request) {
    int answer = 0;
    // Copied under the lock but called after it is released, because std::mutex is not recursive:
    // a callback that asks for Boxes() or queues an answer would otherwise lock it twice.
    std::function<void(const MessageBoxRequest&)> callback;
    {
        std::lock_guard lock(m_mutex);
        m_boxes.push_back(request);
        // The answer is settled before the callback runs, so one queued from inside the callback
        // goes to a later box. The current box is already recorded by then and counts in
        // BoxCount().
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        } else {
            answer = m_default != 0 ? m_default : FirstButton(request.flags);
        }
        callback = m_callback;
    }
    if (callback) callback(request);
    return answer;
}

std::optional<std::string> CRecordingPresenter::ShowSaveFile(QWidget*,
                                                             const SaveFileRequest& request) {
    std::lock_guard lock(m_mutex);
    m_saves.push_back(request);
    // Save and open dialogs draw from the same queue, in the order they are shown. A queued
    // nullopt is used up like a path and reads as a cancel, so a script can place one cancel
    // between two paths.
    if (m_paths.empty()) return std::nullopt;
    auto path = m_paths.front();
    m_paths.pop_front();
    return path;
}

std::optional<std::string> CRecordingPresenter::ShowOpenFile(QWidget*,
                                                             const SaveFileRequest& request) {
    std::lock_guard lock(m_mutex);
    m_opens.push_back(request);
    if (m_paths.empty()) return std::nullopt;
    auto path = m_paths.front();
    m_paths.pop_front();
    return path;
}

void CRecordingPresenter::QueueAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

void CRecordingPresenter::SetDefaultAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_default = answer;
}

void CRecordingPresenter::QueueSavePath(std::optional<std::string> path) {
    std::lock_guard lock(m_mutex);
    m_paths.push_back(std::move(path));
}

void CRecordingPresenter::OnBox(std::function<void(const MessageBoxRequest&)> callback) {
    std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
}

// Returns a copy, since a reference would be read outside the lock while another thread may be
// adding a box.
std::vector<MessageBoxRequest> CRecordingPresenter::Boxes() const {
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

std::vector<SaveFileRequest> CRecordingPresenter::SaveRequests() const {
    std::lock_guard lock(m_mutex);
    return m_saves;
}

std::vector<SaveFileRequest> CRecordingPresenter::OpenRequests() const {
    std::lock_guard lock(m_mutex);
    return m_opens;
}

size_t CRecordingPresenter::BoxCount() const {
    std::lock_guard lock(m_mutex);
    return m_boxes.size();
}

std::optional<MessageBoxRequest> CRecordingPresenter::LastBox() const {
    std::lock_guard lock(m_mutex);
    if (m_boxes.empty()) return std::nullopt;
    return m_boxes.back();
}

// The default answer and the callback survive; SetDefaultAnswer(0) and OnBox with an empty
// function reset those.
void CRecordingPresenter::Clear() {
    std::lock_guard lock(m_mutex);
    m_boxes.clear();
    m_saves.clear();
    m_opens.clear();
    m_answers.clear();
    m_paths.clear();
}

// ---- the calls ------------------------------------------------------------------------

void SetPresenter(std::shared_ptr<IPresenter> presenter) {
    std::lock_guard lock(g_presenterMutex);
    g_presenter = std::move(presenter);
}

// The Qt presenter is made at the first request, under the lock, so two threads cannot each create
// one. Installing a null presenter therefore leads back to a new Qt presenter at the next call.
std::shared_ptr<IPresenter> GetPresenter() {
    std::lock_guard lock(g_presenterMutex);
    if (!g_presenter) g_presenter = std::make_shared<CQtPresenter>();
    return g_presenter;
}

int MessageBox(CDialog* owner, std::string_view text, std::string_view caption, unsigned flags) {
    MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.flags = flags;
    request.ownerTemplateId = owner ? owner->TemplateId() : 0;
    // This reference keeps the presenter alive until the box is answered, even when SetPresenter
    // replaces it meanwhile.
    const auto presenter = GetPresenter();
    // The lambda refers to locals and to owner, which works because the call returns only with the
    // answer; owner must stay alive until then.
    return CallOnUi([&] { return presenter->ShowMessageBox(OwnerWidget(owner), request); });
}

int MessageBox(CDialog* owner, const QString& text, const QString& caption, unsigned flags) {
    return MessageBox(owner, FromQ(text), FromQ(caption), flags);
}

int AfxMessageBox(std::string_view text, unsigned flags) {
    CWinApp* app = CWinApp::Get();
    // Without a main window the active modal dialog becomes the owner. It is asked for on the
    // user-interface thread, as this function may run on another one.
    CDialog* owner =
        app && app->m_pMainWnd ? app->m_pMainWnd : CallOnUi([] { return CDialog::ActiveModal(); });
    const std::string caption = app ? app->AppName() : std::string();
    return MessageBox(owner, text, caption, flags);
}

std::optional<std::string> SaveFileDialog(CDialog* owner, SaveFileRequest request) {
    // Overwrites whatever the caller put in this field; the request is taken by value, so the
    // caller's own copy stays as it was.
    request.ownerTemplateId = owner ? owner->TemplateId() : 0;
    const auto presenter = GetPresenter();
    return CallOnUi([&] { return presenter->ShowSaveFile(OwnerWidget(owner), request); });
}

std::optional<std::string> OpenFileDialog(CDialog* owner, SaveFileRequest request) {
    request.ownerTemplateId = owner ? owner->TemplateId() : 0;
    const auto presenter = GetPresenter();
    return CallOnUi([&] { return presenter->ShowOpenFile(OwnerWidget(owner), request); });
}

}  // namespace fw
