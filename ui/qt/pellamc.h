#pragma once

#include "ui/convert_sequence.h"
#include "ui/converting_window.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileDialog;
class TStatusLine;

namespace Ui {
class TPellam_Main;
}

// The main form: the name box `filename`, the folder button `FileSelect` that picks the
// file through `FileOpen`, the Convert button `Button1`, the Lirra option `LirraText` and
// the status bar `St`. A file can also be dropped on it. Fixed at a client area of 333 x 62 and centred on the desktop.
// What Convert does is the shared sequence's (convert_sequence.h); the form is its window.
class TPellam_Main : public QMainWindow, private TConvertingWindow {
    Q_OBJECT

public:
    explicit TPellam_Main(QWidget* Parent = nullptr);
    ~TPellam_Main() override;

    // The text that the status bar shows.
    QString StatusText() const;

    // Takes Path as if it had been confirmed in FileOpen: its full path goes into the name
    // box, its folder becomes the current directory, and the dialog opens on it next.
    void OpenFile(const QString& Path);

    // Takes Paths as if they had been chosen together: one goes in as OpenFile puts it, and
    // several as the list of their names, with the first one's folder as the current
    // directory.
    void OpenFiles(const QStringList& Paths);

public slots:
    // Runs FileOpen; a confirmed file's full path goes into the name box, and its folder
    // becomes the current directory. The dialog exists only while it is open: its file
    // model would otherwise watch the folder it last showed, which is where the conversion
    // writes, and read the whole folder again for every file written there.
    void FileSelectClick();

    // Converts the file named in the name box, wrapping it as Lirra text when ticked.
    void Button1Click();

protected:
    // Local files dropped on the window are opened as if chosen in FileOpen; anything
    // else is refused while it is dragged.
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // The form as the convert sequence's window.
    std::string NameBoxText() const override;
    bool LirraTextChecked() const override;
    std::string CurrentFolder() const override;
    void ShowStatusText(const std::string& Text) override;
    void ListNames(const std::vector<std::string>& Names) override;
    void ShowNotConvertedBox(const TListBoxText& Box) override;
    void ShowNotesBox(const TListBoxText& Box) override;
    void HandleEvent(const std::function<void()>& Handler) override;
    void WhileBusy(bool& CloseRequested,
                   const std::function<void(const std::function<void()>& Breathe)>& Conversion) override;
    std::unique_ptr<TDesktopPlaces> DesktopPlaces(bool& CloseRequested) override;
    bool IsActive() const override;
    void CloseWindow() override;

    void CentreOnDesktop();
    std::unique_ptr<QFileDialog> MakeFileOpen();
    void KeepFileOpenState(const QFileDialog& Dialog);
    static QString WithDefaultExtension(const QString& Selected);

    std::unique_ptr<Ui::TPellam_Main> Form;
    TStatusLine* SimpleText = nullptr;
    QString LastChosen;
    // What the user set in FileOpen (its filter, view, size and place), for its next opening.
    QString FileOpenFilter;
    QByteArray FileOpenState;
    QByteArray FileOpenGeometry;
    TConvertSequence Sequence{*this};
};

// The program's one main form, while it runs.
extern TPellam_Main* Pellam_Main;
