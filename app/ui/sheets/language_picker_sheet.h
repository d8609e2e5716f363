#pragma once

#include "app/ui/common/reader_theme.h"
#include "app/ui/sheets/modal_overlay.h"

#include <functional>

class QLineEdit;
class QListView;

namespace velmo {

class HomeShellState;
class LanguagePickerModel;

// The language picker: a sheet rising from the bottom of the main window with
// a search field, the follow-system row and one row per catalogue language.
// Typing filters at once, Up/Down move, Enter chooses, Esc closes.
class LanguagePickerSheet : public ModalOverlay {
    Q_OBJECT
public:
    // Opens the picker over the main screen that `from` belongs to (one at a
    // time); onChanged runs after a choice, before the sheet closes.
    static LanguagePickerSheet* _showLanguagePickerSheet(QWidget* from, HomeShellState& state,
                                                         std::function<void()> onChanged = {});

    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    // Chooses the row at index of the list as shown.
    void chooseRow(int row);

protected:
    QWidget* panel() const override { return m_panel; }
    QRect panelRect() const override;
    QRect panelRectAt(double t) const override;
    QWidget* initialFocus() const override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    LanguagePickerSheet(QWidget* host, HomeShellState& state, std::function<void()> onChanged);
    void applyTheme();
    void refilter();
    void moveCurrent(int step);

    HomeShellState& m_state;
    std::function<void()> m_onChanged;
    ReaderTheme m_theme;
    QWidget* m_panel;
    QLineEdit* m_search;
    QListView* m_list;
    LanguagePickerModel* m_model;
    bool m_chosen = false;
};

} // namespace velmo
