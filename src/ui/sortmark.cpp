#include "sortmark.h"
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOptionHeader>

namespace {

class SortMarkStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (pe == PE_IndicatorHeaderArrow) {
            if (const auto *h = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
                // What the header means, not what it hands over: ascending is the upward arrow.
                const auto *view = qobject_cast<const QHeaderView *>(widget);
                QStyleOptionHeader o(*h);
                if (view && view->isSortIndicatorShown())
                    o.sortIndicator = view->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                                       : QStyleOptionHeader::SortDown;
                QProxyStyle::drawPrimitive(pe, &o, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(pe, option, painter, widget);
    }
};

}

namespace SortMark {

void apply(QHeaderView *header)
{
    // A style sheet on the header wraps whatever style it has, so the check is on the header itself.
    if (!header || header->findChild<SortMarkStyle *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *style = new SortMarkStyle;
    style->setParent(header);
    header->setStyle(style);
}

}
