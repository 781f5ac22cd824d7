#include "NavigationFrame.h"

#include "GlyphIcon.h"

#include <zuzezuza/basicinput/Button.h>
#include <zuzezuza/collections/ListView.h>
#include <zuzezuza/core/WidgetOwnership.h>
#include <zuzezuza/navigation/NavigationView.h>
#include <zuzezuza/navigation/StackContentHost.h>
#include <zuzezuza/status_info/ToolTip.h>

#include <QtCore/QPointer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QBoxLayout>

#include <memory>

using velora::WidgetOwnership;
using velora::basicinput::Button;
using velora::collections::ListView;
using velora::navigation::NavigationView;
using Mode = velora::navigation::NavigationView::DisplayMode;

namespace {

Button *iconButton(const QString &text, const QString &key)
{
    auto *button = new Button(text);
    button->setVeloraLayout(Button::IconOnly);
    button->setVeloraStyle(Button::Subtle);
    button->setIconGlyph(key, 16);
    button->setAccessibleName(text);
    velora::status_info::ToolTip::attach(button, text);
    return button;
}

/// Back and the pane button, in a row or a column.
struct ButtonBox
{
    QWidget *box = nullptr;
    QBoxLayout *layout = nullptr;
    Button *back = nullptr;
    Button *paneButton = nullptr;
};

ButtonBox buttonBox(QBoxLayout::Direction direction)
{
    ButtonBox result;
    result.box = new QWidget;
    result.layout = new QBoxLayout(direction, result.box);
    result.layout->setContentsMargins(4, 4, 4, 4);
    result.back = iconButton(QStringLiteral("Back"), QStringLiteral("ic_velora_arrow_left_20_regular"));
    result.back->setEnabled(false);
    result.paneButton
        = iconButton(QStringLiteral("Navigation"), QStringLiteral("ic_velora_line_horizontal_3_20_regular"));
    // At the leading edge, as wide as the icon: a push button would take the pane's width.
    result.layout->addWidget(result.back, 0, Qt::AlignLeft);
    result.layout->addWidget(result.paneButton, 0, Qt::AlignLeft);
    result.layout->addStretch(1);
    return result;
}

} // namespace

NavigationFrame::NavigationFrame(const QList<Place> &places, QWidget *parent)
    : QWidget(parent)
    , m_view(new NavigationView)
{
    NavigationView *view = m_view;
    auto *host = view->contentHost();
    // The pane's header, and a bar above the view for LeftMinimal, where a closed pane is gone and its
    // header with it.
    const ButtonBox header = buttonBox(QBoxLayout::TopToBottom);
    const ButtonBox bar = buttonBox(QBoxLayout::LeftToRight);

    auto *paneList = new ListView;
    paneList->setBackgroundVisible(false);
    paneList->setBorderVisible(false);
    paneList->setAccessibleName(QStringLiteral("Places"));
    paneList->setIconSize(QSize(16, 16));
    auto *model = new QStandardItemModel(paneList);
    for (int index = 0; index < places.size(); ++index) {
        model->appendRow(new QStandardItem(glyphIcon(places[index].iconKey), places[index].title));
        host->insertPage(index, places[index].page, WidgetOwnership::Owned);
    }
    paneList->setModel(model);
    view->setHeaderChromeWidget(header.box, WidgetOwnership::Owned);
    view->setMainChromeWidget(paneList, WidgetOwnership::Owned);

    // The pages shown before the current one, for Back.
    auto history = std::make_shared<QList<int>>();
    const QList<QPointer<Button>> backs { header.back, bar.back };
    const auto show = [view, host, paneList, history, backs](int index, int direction) {
        host->setCurrentIndex(index, direction);
        paneList->setSelectedIndex(index);
        for (Button *back : backs) {
            if (back)
                back->setEnabled(!history->isEmpty());
        }
        // An open pane that lies over the content has done its work.
        const Mode mode = view->effectiveDisplayMode();
        if (mode == Mode::LeftCompact || mode == Mode::LeftMinimal)
            view->setPaneOpen(false);
    };
    connect(paneList->selectionModel(), &QItemSelectionModel::selectionChanged, paneList,
        [paneList, host, history, show] {
            const int index = paneList->selectedIndex();
            const int current = host->currentIndex();
            if (index < 0 || index == current)
                return;
            if (current >= 0)
                history->append(current);
            show(index, 0);
        });
    for (Button *back : backs) {
        connect(back, &Button::clicked, this, [history, show] {
            if (!history->isEmpty())
                show(history->takeLast(), -1);
        });
    }
    for (Button *paneButton : { header.paneButton, bar.paneButton })
        connect(paneButton, &Button::clicked, view, [view] { view->setPaneOpen(!view->isPaneOpen()); });

    const auto arrange = [view, paneList, model, header, bar] {
        const Mode mode = view->effectiveDisplayMode();
        const bool top = mode == Mode::Top;
        header.layout->setDirection(top ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        paneList->setFlow(top ? QListView::LeftToRight : QListView::TopToBottom);
        // Along the bar the list takes the width of its places; down the pane, the pane's width.
        int width = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            width += paneList->sizeHintForIndex(model->index(row, 0)).width() + 8;
        paneList->setMinimumWidth(top ? width : 0);
        // In LeftMinimal the bar above the view carries Back and the pane button, also while the pane
        // lies open below it: the header's own pair would show them twice.
        const bool minimal = mode == Mode::LeftMinimal;
        header.back->setVisible(!minimal);
        header.paneButton->setVisible(!top && !minimal);
        bar.box->setVisible(minimal);
    };
    connect(view, &NavigationView::effectiveDisplayModeChanged, this, arrange);
    arrange();
    if (!places.isEmpty()) {
        host->setCurrentIndex(0, 0, false);
        paneList->setSelectedIndex(0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar.box);
    layout->addWidget(view, 1);
}
