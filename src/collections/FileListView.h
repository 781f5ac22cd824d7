#pragma once

#include <zuzezuza/collections/ListView.h>

#include <memory>

namespace velora::collections {

class FileListViewPrivate;
class FileListItemDelegate;
class FileListViewInteraction;
class FileListAccessible;
class FileListRowAccessible;

/*!
    The list of files an application is attaching or uploading. Each row shows a document glyph, the
    file name (wrapped, never elided), a metadata line led by a status glyph, a thin progress bar while
    the file uploads, and remove and retry buttons at the trailing edge.

    The view reads everything from the model through DataRole and never writes to it: the row buttons,
    Delete/Backspace, Ctrl+R and the accessibility actions only emit removeRequested() and
    retryRequested(), and the application changes its model in response. Hover emphasis and progress
    changes glide while animationEnabled is true and the motion policy, visibility, enablement and
    window activation allow it.
*/
class VELORA_EXPORT FileListView : public ListView
{
    Q_OBJECT
    /// Default true. Switching it off drops every running transition at once.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)

public:
    /// Plain item data roles, readable from any model.
    enum DataRole : int {
        MetadataRole = 257, ///< QString: size, type or message; empty shows the status text
        StatusRole = 258, ///< int: a Status value; anything but 1 or 2 is Ready
        ProgressRole = 259, ///< double: upload progress 0..1; non-finite counts as 0
        RemovableRole = 260, ///< bool: offers remove; absent counts as true
        RetryableRole = 261, ///< bool: a rejected row offers retry; absent counts as false
    };
    Q_ENUM(DataRole)

    /// A file's state, read from StatusRole; its status text is shown while MetadataRole is empty.
    enum class Status : int {
        Ready = 0, ///< A check mark glyph; status text "Ready".
        Uploading = 1, ///< A progress bar from ProgressRole and an upload glyph; "Uploading, N percent".
        Rejected = 2, ///< An error glyph; status text "Rejected". Only a rejected row may offer retry.
    };
    Q_ENUM(Status)

    explicit FileListView(QWidget *parent = nullptr);
    ~FileListView() override;

    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    void setModel(QAbstractItemModel *model) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void animationEnabledChanged(bool enabled);
    /// The remove command was invoked on @p index; the view itself leaves the model alone.
    void removeRequested(const QModelIndex &index);
    /// The retry command was invoked on the rejected row @p index.
    void retryRequested(const QModelIndex &index);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class FileListViewPrivate;
    friend class FileListItemDelegate;
    friend class FileListViewInteraction;
    friend class FileListAccessible;
    friend class FileListRowAccessible;
    friend FileListViewPrivate *fileListViewPrivate(const FileListView *view);
    std::unique_ptr<FileListViewPrivate> d_ptr;
    Q_DISABLE_COPY_MOVE(FileListView)
};

} // namespace velora::collections
