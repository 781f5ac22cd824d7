#pragma once

#include "dialogs_flyouts/ContentDialog.h"

#include <QtCore/QPointer>

namespace velora::basicinput {
class Button;
}
namespace velora::textfields {
class Label;
}

namespace velora::dialogs_flyouts {

class ContentDialogPrivate
{
public:
    textfields::Label *title = nullptr;
    QPointer<QWidget> content;
    QWidget *buttonBar = nullptr;
    basicinput::Button *primary = nullptr;
    basicinput::Button *secondary = nullptr;
    basicinput::Button *close = nullptr;
    int defaultButton = ContentDialog::None;
    int buttonBarHeight = 68;
};

} // namespace velora::dialogs_flyouts
