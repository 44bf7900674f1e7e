#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

// What a test saw of a modal window.
struct TModalSeen {
    QString ClassName;
    QString Title;
    QString Text;          // a message box's text
    QString DetailedText;  // and what its details part holds
    QRect Frame;           // where it was, frame and all
    QRect Screen;          // what its screen has for windows
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    Qt::TextFormat TextFormat = Qt::AutoText;
    int ButtonCount = 0;
    QStringList ButtonTexts;  // a message box's buttons, in order
    bool TextWraps = false;   // whether a message box wraps its text's lines itself
    int TextWidth = 0;        // the width that the text has there
    QFont TextFont;
    bool DetailsWrap = false;  // whether its details part wraps its lines
};

// Text without its spaces and line ends: a box's text as its lines were broken to fit the
// box (a break leaves out the space it falls on) compares with the text it was made of.
inline QString Spaceless(QString Text)
{
    return Text.remove(u' ').remove(u'\n');
}

// Watches, while it lives, for modal windows that the code under test opens, so that no
// test blocks on one. Each modal window is recorded and handed to Act; when Act leaves it
// open (or there is no Act), the watch closes it: a message box by its first button,
// anything else by rejecting or closing it.
class TModalWatch : public QObject {
public:
    using TAct = std::function<void(QWidget*)>;

    explicit TModalWatch(TAct AAct = {}) : Act(std::move(AAct))
    {
        connect(&Poll, &QTimer::timeout, this, &TModalWatch::Look);
        Poll.start(20);
    }

    const QList<TModalSeen>& Seen() const { return SeenList; }

private:
    void Look()
    {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal)
            return;
        if (!Handled.contains(Modal)) {
            Handled.append(Modal);
            SeenList.append(Describe(Modal));
            if (Act) {
                Act(Modal);
                return;
            }
        }
        Close(Modal);
    }

    static TModalSeen Describe(QWidget* Modal)
    {
        TModalSeen Seen;
        Seen.ClassName = QString::fromLatin1(Modal->metaObject()->className());
        Seen.Title = Modal->windowTitle();
        Seen.Frame = Modal->frameGeometry();
        if (Modal->screen())
            Seen.Screen = Modal->screen()->availableGeometry();
        if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
            Seen.Text = Box->text();
            Seen.DetailedText = Box->detailedText();
            Seen.Icon = Box->icon();
            Seen.Buttons = Box->standardButtons();
            Seen.TextFormat = Box->textFormat();
            Seen.ButtonCount = int(Box->buttons().size());
            for (QAbstractButton* Button : Box->buttons())
                Seen.ButtonTexts.append(Button->text());
            if (const auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                Seen.TextWraps = Label->wordWrap();
                Seen.TextWidth = Label->contentsRect().width();
                Seen.TextFont = Label->font();
            }
            if (const auto* Details = Box->findChild<QTextEdit*>())
                Seen.DetailsWrap = Details->lineWrapMode() != QTextEdit::NoWrap;
        }
        return Seen;
    }

    static void Close(QWidget* Modal)
    {
        if (auto* Box = qobject_cast<QMessageBox*>(Modal); Box && !Box->buttons().isEmpty())
            Box->buttons().constFirst()->click();
        else if (auto* Dialog = qobject_cast<QDialog*>(Modal))
            Dialog->reject();
        else
            Modal->close();
    }

    TAct Act;
    QTimer Poll;
    QList<QPointer<QWidget>> Handled;
    QList<TModalSeen> SeenList;
};
