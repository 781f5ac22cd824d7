#pragma once

#include <zuzezuza/dialogs_flyouts/Dialog.h>

#include <QtCore/QString>

namespace velora::dialogs_flyouts {

class ContentDialogPrivate;

/*!
    A ready-made message dialog: a title, one content widget supplied by the application and a bar of
    up to three buttons (primary, secondary, close). A click on a button finishes the dialog with 1
    (primary, accepted), 2 (secondary) or 0 (close, rejected). A button shows only while it has text,
    and the bar only while one of them does.

    The dialog dims and blocks its window (smoke on) and cannot be dragged by default. Opening gives
    the keyboard focus to the content's first tab stop, else to the first shown button. Return and
    Enter click the default button unless the focused control takes them itself (a focused button
    clicks itself, a multi-line editor starts a line).
*/
class VELORA_EXPORT ContentDialog : public Dialog
{
    Q_OBJECT
    /// Shown above the content in the subtitle style; hidden while empty. Default empty.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// Text of the primary button; a button is hidden while its text is empty. Default empty.
    Q_PROPERTY(QString primaryButtonText READ primaryButtonText WRITE setPrimaryButtonText NOTIFY
            primaryButtonTextChanged)
    /// Text of the secondary button, hidden while empty. Default empty.
    Q_PROPERTY(QString secondaryButtonText READ secondaryButtonText WRITE setSecondaryButtonText NOTIFY
            secondaryButtonTextChanged)
    /// Text of the close button, hidden while empty. Default empty.
    Q_PROPERTY(
        QString closeButtonText READ closeButtonText WRITE setCloseButtonText NOTIFY closeButtonTextChanged)
    /// The ContentDialogButton drawn in the accent style. Default None; any int is kept.
    Q_PROPERTY(int defaultButton READ defaultButton WRITE setDefaultButton NOTIFY defaultButtonChanged)

public:
    /// The buttons of the bar, as named by defaultButton.
    enum ContentDialogButton : int {
        /// No button.
        None = 0,
        /// The primary button; it finishes the dialog with 1 (accepted).
        Primary = 1,
        /// The secondary button; it finishes the dialog with 2.
        Secondary = 2,
        /// The close button; it finishes the dialog with 0 (rejected).
        Close = 3,
    };
    Q_ENUM(ContentDialogButton)

    explicit ContentDialog(QWidget *parent = nullptr);
    ~ContentDialog() override;

    QString title() const;
    void setTitle(const QString &title);
    QString primaryButtonText() const;
    void setPrimaryButtonText(const QString &text);
    QString secondaryButtonText() const;
    void setSecondaryButtonText(const QString &text);
    QString closeButtonText() const;
    void setCloseButtonText(const QString &text);
    int defaultButton() const;
    void setDefaultButton(int button);

    /// The content widget, or null.
    QWidget *content() const;
    /*!
        Makes \a widget the content, a child of the dialog placed between the title and the buttons.
        A previous content widget is handed back to the caller without a parent; it is not deleted.
        The dialog itself and its ancestors are refused with a warning. A content that another parent
        takes, or that is deleted, is no longer the dialog's.

        The dialog grows to the content's size hints when it opens and again whenever they grow
        while it is shown (up to its maximum size; it never shrinks). A content that may outgrow
        the window should scroll its own parts, as in any dialog.
    */
    void setContent(QWidget *widget);

    /// The height of the button bar in pixels, at most 16,384. Default 68; zero or less is ignored.
    void setButtonBarHeight(int height);

public Q_SLOTS:
    /// Dialog::open(), then focus to the content's first tab stop, else to the first shown button.
    void open() override;

Q_SIGNALS:
    void titleChanged(const QString &text);
    void primaryButtonTextChanged(const QString &text);
    void secondaryButtonTextChanged(const QString &text);
    void closeButtonTextChanged(const QString &text);
    void defaultButtonChanged(int btn);
    /// Emitted when the primary button is clicked, before the dialog is finished with 1.
    void primaryButtonClicked();
    /// Emitted when the secondary button is clicked, before the dialog is finished with 2.
    void secondaryButtonClicked();
    /// Emitted when the close button is clicked, before the dialog is finished with 0.
    void closeButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onThemeUpdated() override;
    void setupInternalLayout();
    void updateButtonBar();
    void updateContentAnchors();
    void ensureContentFits();

    Q_DISABLE_COPY_MOVE(ContentDialog)
    friend class ContentDialogPrivate;

    std::unique_ptr<ContentDialogPrivate> const d_ptr;
};

} // namespace velora::dialogs_flyouts
