#pragma once

#include "app/core/state/home_shell_state.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmo {

// The current poem: title, author and era, and its lines, in the palette of
// the skin. Wide for the desktop layout, compact for narrow windows.
class PoemPreviewView : public QWidget {
    Q_OBJECT
public:
    enum class Form { desktop, narrow };
    PoemPreviewView(Form form, QWidget* parent = nullptr);

    void refresh(const HomeShellState& state);

private:
    Form m_form;
    QWidget* m_card;
    QLabel* m_title;
    QLabel* m_byline;
    QLabel* m_lines;
};

} // namespace velmo
