/*
 * Stores a hyperlink button's target, underline choice and visited mark.
 */
#pragma once

#include <QtCore/QUrl>

namespace velora::basicinput {

class HyperlinkButtonPrivate
{
public:
    QUrl url;
    bool showUnderline = false;
    bool visited = false;
};

} // namespace velora::basicinput
