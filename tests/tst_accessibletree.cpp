// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AnswerBox.h"
#include "ClassWindow.h"
#include "GameEditor.h"
#include "ProgressUnit.h"
#include "ResultsUnit.h"
#include "support/GuiTestMain.h"
#include "support/ProgramWindows.h"

#include <QAccessible>
#include <QListWidget>
#include <QMetaEnum>
#include <QRegularExpression>
#include <memory>

namespace {

// Roles that only hold or decorate other objects: a screen reader passes
// through them and needs no name for them.
bool isContainerOrDecoration(QAccessible::Role role)
{
    // These eight roles are exempt from the name check in walk. Any other role except StaticText
    // must have a non-blank name.
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::LayeredPane:
    case QAccessible::Border:
    case QAccessible::Separator:
    case QAccessible::ScrollBar:
    case QAccessible::Grip:
    case QAccessible::Indicator:
        return true;
    default:
        return false;
    }
}

// The rows and cells of tables and lists are named by what they hold; a
// table is checked for its column headers instead.
bool holdsItems(QAccessible::Role role)
{
    // Walk stops at these four roles after checking the object itself, so the rows, cells and
    // entries below them are never visited and need no names of their own.
    return role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree
        || role == QAccessible::ComboBox;
}

QString describe(QAccessibleInterface *object)
{
    // Builds the context for a fault line: the role's enumerator name, the accessible name in
    // quotes and the object name in parentheses, for example Button "Start Game" (NewClickFlash).
    // An interface with no QObject behind it gets empty parentheses.
    const QString role = QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(object->role()));
    const QString objectName = object->object() ? object->object()->objectName() : QString();
    return QStringLiteral("%1 \"%2\" (%3)").arg(role, object->text(QAccessible::Name), objectName);
}

// An object without a table interface is skipped. Columns are counted from one, so a blank first
// header reads "column 1 has no header". Because of trimmed(), a header of only spaces also counts
// as blank.
void checkHeaders(QAccessibleInterface *table, const QString &where, QStringList &faults)
{
    QAccessibleTableInterface *cells = table->tableInterface();
    if (!cells)
        return;
    for (int column = 0; column < cells->columnCount(); ++column) {
        if (cells->columnDescription(column).trimmed().isEmpty())
            faults << where + QStringLiteral(": column %1 has no header").arg(column + 1);
    }
}

// Every object a screen reader can reach, with what is wrong with it.
void walk(QAccessibleInterface *object, const QString &path, QStringList &faults)
{
    // An invisible object is skipped together with everything below it.
    if (object->state().invisible)
        return;
    // Each level appends " > " and its own description, so a fault shows the chain from the top
    // window down. The path starts with the separator because the first call passes an empty path.
    const QString where = path + QStringLiteral(" > ") + describe(object);
    const QAccessible::Role role = object->role();
    // When the role is missing, only that fault is reported. The name check runs only for objects
    // that have a role.
    if (role == QAccessible::NoRole)
        faults << where + QStringLiteral(": no role");
    // A label that shows nothing says nothing to a reader either.
    else if (!isContainerOrDecoration(role) && role != QAccessible::StaticText
             && object->text(QAccessible::Name).trimmed().isEmpty())
        faults << where + QStringLiteral(": no name");
    // Tables are the only item holders whose contents get a check, which covers their column
    // headers alone.
    if (role == QAccessible::Table)
        checkHeaders(object, where, faults);
    if (holdsItems(role))
        return;
    // A child that yields no interface is skipped and is not reported as a fault.
    for (int index = 0; index < object->childCount(); ++index) {
        if (QAccessibleInterface *child = object->child(index))
            walk(child, where, faults);
    }
}

} // namespace

class TestAccessibleTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyControlHasARoleAndAName_data();
    void everyControlHasARoleAndAName();
    void controlsAreWhatTheySeem_data();
    void controlsAreWhatTheySeem();

private:
    QWidget *open(const QString &window);
    void startGame(const QString &file);

    // These are rebuilt in init for every test function and data row, so no window or player state
    // carries over from one row to the next.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ProgramWindows> m_program;
    // Holds a window the test creates itself (results, class or editor), apart from the program's
    // own windows held by m_program.
    std::unique_ptr<QWidget> m_ownWindow;
};

void TestAccessibleTree::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    m_program = std::make_unique<ProgramWindows>(*m_fixture);
}

// Teardown runs in the reverse order of building. The test's own window and the program's windows
// go before the fixture whose services they were given.
void TestAccessibleTree::cleanup()
{
    m_ownWindow.reset();
    m_program.reset();
    m_fixture.reset();
}

// The first word of the file name picks the tab. For example, "syn adjectives 1.vesk" gives "syn",
// index 3, so this list must follow the page order of VeskPageControl. A player is chosen first,
// and the file must be listed on that tab for NewGame to start it.
void TestAccessibleTree::startGame(const QString &file)
{
    m_program->choosePlayer(QStringLiteral("Ada"));
    TVESKForm *form = m_program->form;
    const QString type = file.section(u' ', 0, 0);
    const QStringList tabs = {"pic", "one", "five", "syn", "emo", "style"};
    form->VeskPageControl->setCurrentIndex(int(tabs.indexOf(type)));
    const QList<QListWidgetItem *> items = form->GameFileListBox->findItems(file, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    form->GameFileListBox->setCurrentItem(items.first());
    form->NewGame();
    QVERIFY(form->engine().GameRunning);
}

// Every window starts from m_program->start(). A name beginning "main in " carries a game file
// after those eight characters: "main in five sea 1.vesk" starts "five sea 1.vesk" and returns the
// main form. An unknown name ends the whole run through qFatal instead of failing one row.
QWidget *TestAccessibleTree::open(const QString &window)
{
    m_program->start();
    if (window == "main")
        return m_program->form;
    if (window == "player")
        return m_program->player;
    if (window.startsWith("main in ")) {
        startGame(window.mid(8));
        return m_program->form;
    }
    if (window == "about") {
        m_program->about()->show();
        return m_program->about();
    }
    if (window == "results" || window == "progress") {
        m_program->choosePlayer(QStringLiteral("Ada"));
        // m_ownWindow owns the results form, so cleanup deletes it. The progress form returned for
        // "progress" is reached through it.
        auto *results = new TResultsForm(m_fixture->services);
        m_ownWindow.reset(results);
        results->ShowFor(QStringLiteral("Ada"));
        if (window == "results")
            return results;
        results->ShowProgress();
        return results->ProgressForm;
    }
    if (window == "class") {
        // No server answers there; the window shows its empty sheets.
        m_ownWindow = std::make_unique<TClassForm>(QStringLiteral("host=/nonexistent port=1"), m_fixture->services);
        m_ownWindow->show();
        return m_ownWindow.get();
    }
    if (window == "editor") {
        m_ownWindow = std::make_unique<GameEditor>(m_fixture->services);
        m_ownWindow->show();
        return m_ownWindow.get();
    }
    qFatal("no window %s", qPrintable(window));
}

// The role column holds the role expected of the top object, and every row expects a window. The
// four main rows cover the main form before any game and during games of three types.
void TestAccessibleTree::everyControlHasARoleAndAName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    for (const char *window :
         {"main", "main in syn adjectives 1.vesk", "main in style adventure 1.vesk", "main in five sea 1.vesk"})
        QTest::newRow(window) << QString::fromLatin1(window) << int(QAccessible::Window);
    QTest::newRow("player") << "player" << int(QAccessible::Window);
    QTest::newRow("results") << "results" << int(QAccessible::Window);
    QTest::newRow("progress") << "progress" << int(QAccessible::Window);
    QTest::newRow("about") << "about" << int(QAccessible::Window);
    QTest::newRow("class") << "class" << int(QAccessible::Window);
    QTest::newRow("editor") << "editor" << int(QAccessible::Window);
}

void TestAccessibleTree::everyControlHasARoleAndAName()
{
    QFETCH(QString, window);
    QFETCH(int, role);

    QWidget *widget = open(window);
    QVERIFY(widget);
    // Pending events get a turn before the tree is read.
    QCoreApplication::processEvents();
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(widget);
    QCOMPARE(int(top->role()), role);
    QStringList faults;
    walk(top, QString(), faults);
    // All faults are collected before the check, so one run lists every fault, one to a line,
    // instead of stopping at the first.
    QVERIFY2(faults.isEmpty(), qPrintable(u'\n' + faults.join(u'\n')));
}

// The name column is matched as an anchored regular expression against the whole accessible name.
// A dot meant literally therefore needs a backslash, and a plain word such as "Step" must equal
// the name exactly.
void TestAccessibleTree::controlsAreWhatTheySeem_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name"); // a pattern for the whole name

    const QString game = QStringLiteral("main in syn adjectives 1.vesk");
    QTest::newRow("movie button") << "main"
                                  << "NewClickFlash" << int(QAccessible::Button) << "Start Game";
    QTest::newRow("empty answer box: its number") << "main"
                                                  << "ans3" << int(QAccessible::Button) << "3";
    QTest::newRow("answer box: number and caption")
        << game << "ans1" << int(QAccessible::Button) << "1: (enormous|tiny|quick|pale)";
    // The counters are labels, so walk exempts them from the name check, but here they must still
    // read Step and Time while no game runs.
    QTest::newRow("step counter between games") << "main"
                                                << "SCL" << int(QAccessible::StaticText) << "Step";
    QTest::newRow("time counter") << "main"
                                  << "TCL" << int(QAccessible::StaticText) << "Time";
    QTest::newRow("game list") << "main"
                               << "GameFileListBox" << int(QAccessible::List) << "Games";
    QTest::newRow("game news") << game << "ReaderNews" << int(QAccessible::Notification)
                               << "Read the sentence below\\..* Choices: 1: .*";
    QTest::newRow("scores table") << "results"
                                  << "ScoresStringGrid" << int(QAccessible::Table) << "Scores";
    QTest::newRow("about text") << "about"
                                << "Memo1" << int(QAccessible::EditableText) << "About the program";
}

void TestAccessibleTree::controlsAreWhatTheySeem()
{
    QFETCH(QString, window);
    QFETCH(QString, objectName);
    QFETCH(int, role);
    QFETCH(QString, name);

    QWidget *widget = open(window);
    QVERIFY(widget);
    // findChild searches every descendant by object name. If no control has that name, the row
    // fails at the next check.
    auto *control = widget->findChild<QWidget *>(objectName);
    QVERIFY(control);
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(control);
    QCOMPARE(int(object->role()), role);
    const QString said = object->text(QAccessible::Name);
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(name)).match(said).hasMatch(), qPrintable(said));
}

VESK_GUI_TEST_MAIN(TestAccessibleTree)
#include "tst_accessibletree.moc"
