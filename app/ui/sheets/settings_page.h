#pragma once

#include "app/ui/common/reader_theme.h"
#include "app/ui/home_shell.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmo {

class DisclosureButton;
class GroupCard;
class IconButton;
class LanguageRowButton;
class PillButton;
class SegmentButton;
class SkinCard;

// All settings on one page: appearance and skin, interface language, the
// read-aloud voice and the cloud corpus, each in its own card. The page keeps
// no settings of its own: it shows the main-screen state and the root's skin
// and appearance, changes them through their operations and redraws itself on
// every change of the state. It does not scroll: its frames (the desktop
// dialog, the narrow layout's tab) put it in a scroll view.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(HomeShellState& state, VelmoSkin skin, VelmoAppearanceMode mode,
                 HomeShell::SkinCallback onSkinChanged, HomeShell::AppearanceCallback onAppearanceChanged,
                 QWidget* parent = nullptr);

    // The root changed skin or appearance.
    void setParameters(VelmoSkin skin, VelmoAppearanceMode mode);

    // The display name of a skin in a language.
    static QString _skinLabel(VelmoSkin skin, const QString& locale);

    // The card that further settings join (each group is a GroupCard in this column).
    QVBoxLayout* groups() const { return m_groups; }
    const ReaderTheme& theme() const { return m_theme; }

Q_SIGNALS:
    // Every control has acted: frames that draw more than the page redraw.
    void changedByUser();
    // The page has just redrawn itself for new state, skin or language: groups
    // that joined from outside redraw with it.
    void redrawn();

private:
    void buildAppearance();
    void buildLanguage();
    void buildVoice();
    void buildCorpus();
    void applyTheme();
    void refresh();
    void acted();

    HomeShellState& m_state;
    VelmoSkin m_skin;
    VelmoAppearanceMode m_mode;
    HomeShell::SkinCallback m_onSkin;
    HomeShell::AppearanceCallback m_onAppearance;
    ReaderTheme m_theme;
    bool m_themed = false;
    QVBoxLayout* m_groups;

    GroupCard* m_appearanceCard;
    QList<SegmentButton*> m_modes;
    QLabel* m_skinHeading;
    QList<SkinCard*> m_skinCards;

    GroupCard* m_languageCard;
    LanguageRowButton* m_languageRow;

    GroupCard* m_voiceCard;
    QList<SegmentButton*> m_dialects;
    QWidget* m_voiceBox;
    QLabel* m_voiceName;
    QLabel* m_voiceId;
    PillButton* m_preview;
    QLabel* m_previewError;
    DisclosureButton* m_directoryToggle;
    QWidget* m_directory;
    QList<QLabel*> m_directoryNames;
    QList<QLabel*> m_directoryIds;

    GroupCard* m_corpusCard;
    QLabel* m_corpusCount;
    QLabel* m_corpusVersion;
    PillButton* m_corpusCheck;
    QLabel* m_corpusStatus;
};

} // namespace velmo
