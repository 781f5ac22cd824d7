#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::basicinput {

class FileDropZonePrivate;

/*!
    A large panel that takes local files dragged onto it, or asks the application for a file dialog
    through its "Choose files" button (browseRequested()). The zone opens no dialog and reads no file.

    A drag is accepted only when every URL it carries is a local file and it offers the copy action;
    then the title tells how many files a release adds, and a drop hands the URLs, in their order, to
    filesDropped(). An error message replaces the description in the critical colour until cleared.
    The drag prompt and error messages are announced politely to assistive technology; an accessible
    name or description the application set itself is never replaced.
*/
class VELORA_EXPORT FileDropZone : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The heading while no drag is active; "Drop files here" by default.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// The line under the title; "or choose files from your computer" by default. Empty hides it.
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    /// A small line under the button, such as accepted types or sizes; empty (hidden) by default.
    Q_PROPERTY(QString hintText READ hintText WRITE setHintText NOTIFY hintTextChanged)
    /// The browse button's text; "Choose files" by default.
    Q_PROPERTY(QString browseText READ browseText WRITE setBrowseText NOTIFY browseTextChanged)
    /// Shown instead of the description, in the critical colour, while no drag is active; empty by
    /// default.
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    /// True while an acceptable drag hovers over the zone.
    Q_PROPERTY(bool dragActive READ isDragActive NOTIFY dragActiveChanged)

public:
    explicit FileDropZone(QWidget *parent = nullptr);
    ~FileDropZone() override;

    QString title() const;
    void setTitle(const QString &title);
    QString description() const;
    void setDescription(const QString &description);
    QString hintText() const;
    void setHintText(const QString &text);
    QString browseText() const;
    void setBrowseText(const QString &text);
    QString errorMessage() const;
    void setErrorMessage(const QString &message);
    /// Empties errorMessage, bringing back the description.
    void clearError();
    bool isDragActive() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void titleChanged(const QString &title);
    void descriptionChanged(const QString &description);
    void hintTextChanged(const QString &text);
    void browseTextChanged(const QString &text);
    void errorMessageChanged(const QString &message);
    void dragActiveChanged(bool active);
    /// The "Choose files" button was pressed while the zone is enabled and no drag is active; the
    /// application opens its file dialog.
    void browseRequested();
    /// An accepted drag was released on the enabled, visible zone: \a urls are its local files, in the
    /// drag's order. Emitted after dragActiveChanged(false). The zone reads no file.
    void filesDropped(const QList<QUrl> &urls);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(FileDropZone)
    friend class FileDropZonePrivate;
    std::unique_ptr<FileDropZonePrivate> const d_ptr;
};

} // namespace velora::basicinput
