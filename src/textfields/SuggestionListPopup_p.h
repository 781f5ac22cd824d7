#pragma once

#include "core/InnerWidget_p.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>

QT_BEGIN_NAMESPACE
class QStringListModel;
QT_END_NAMESPACE

namespace velora::collections {
class ListView;
}

namespace velora::textfields {

class AutoSuggestBox;

/// Paints one suggestion row: a rounded hover or selection background and the elided text, centred
/// by its inked glyphs rather than by its line box.
class AutoSuggestItemDelegate : public QStyledItemDelegate
{
public:
    AutoSuggestItemDelegate(const VeloraElement *element, QObject *parent);
    ~AutoSuggestItemDelegate() override;

    Typography::FontRole fontRole() const { return m_fontRole; }
    void setFontRole(Typography::FontRole role) { m_fontRole = role; }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height) { m_rowHeight = height; }

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const VeloraElement *m_element;
    Typography::FontRole m_fontRole = Typography::FontRole::Body;
    int m_rowHeight = 40;
};

/*!
    The drop-down of an AutoSuggestBox: a flyout that never takes keyboard focus, holding a list over
    a string model. The box drives it (model, current row, geometry); the popup reports clicked rows
    through the row callback and closes by the flyout's light-dismiss rules.
*/
class SuggestionListPopup : public dialogs_flyouts::Flyout
{
public:
    static constexpr int kMaxVisibleRows = 6;
    static constexpr int kMinListWidth = 120;

    explicit SuggestionListPopup(AutoSuggestBox *box);
    ~SuggestionListPopup() override;

    /// The list, while it is still the popup's; null once the application took or deleted it.
    collections::ListView *list() const { return m_list; }
    QStringListModel *model() const { return m_model; }
    AutoSuggestItemDelegate *delegate() const { return m_delegate; }

    void setRowCallback(std::function<void(int)> callback) { m_rowCallback = std::move(callback); }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height) { m_rowHeight = height; }

    /// Sizes the popup for the model's rows (at most six), opens or moves it under or above the box,
    /// and masks out the box; closes instead when the box is gone or the model is empty.
    void syncGeometry();

    void onThemeUpdated() override;

private:
    void updateMask();

    QPointer<AutoSuggestBox> m_box;
    velora::detail::InnerWidget<collections::ListView> m_list { this };
    // A child of the list, gone with it.
    QPointer<AutoSuggestItemDelegate> m_delegate;
    QStringListModel *m_model = nullptr;
    std::function<void(int)> m_rowCallback;
    int m_rowHeight = 40;
};

} // namespace velora::textfields
