#include "gui/Form1.h"

#include "core/Dialogs.h"
#include "core/FileExists.h"
#include "core/Procedure.h"
#include "core/SettingsStore.h"
#include "core/TaskThread.h"
#include "engine/OfficeCheck.h"
#include "gui/ComboSetsList.h"
#include "gui/FileListActions.h"
#include "gui/FileListView.h"
#include "gui/HoverFeedback.h"
#include "gui/OfficeStartWait.h"
#include "gui/OutputFolder.h"
#include "gui/SampleFiles.h"
#include "gui/SetsFileActions.h"
#include "gui/StartReplacing.h"
#include "gui/WindowLayout.h"
#include "gui/WindowRun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace tess {

Form1::Form1(AppContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), pointer_(this), fileList_(nullptr) {
    setObjectName(QStringLiteral("Form1"));
    buildLayout();
    fileList_ = FileListItems(ListView1);
    setsList_ = std::make_unique<ComboSetsList>(Combo1, Combo2);
    officeThread_ = context_.officeThread;
    if (!officeThread_) {
        ownOfficeThread_ = std::make_unique<TaskThread>();
        officeThread_ = ownOfficeThread_.get();
    }
    windowRun_ = new WindowRun(*officeThread_, context_.office, this);
    wireHandlers();
    wireRun();
}

Form1::~Form1() {
    // A run still under way ends after the file at hand, without the window.
    delete windowRun_;
    windowRun_ = nullptr;
}

void Form1::closeEvent(QCloseEvent* event) {
    windowRun_->stop();
    QWidget::closeEvent(event);
}

void Form1::wireRun() {
    connect(windowRun_, &WindowRun::started, this, [this](int total) {
        ProgressBar1->setRange(0, std::max(1, total));
        ProgressBar1->setValue(0);
    });
    connect(windowRun_, &WindowRun::fileStarted, this,
            [this](int position, int total, const QString& path) {
                StatusLine->setText(QStringLiteral("File %1 of %2: %3")
                                        .arg(position)
                                        .arg(total)
                                        .arg(QFileInfo(path).fileName()));
            });
    connect(windowRun_, &WindowRun::fileDone, this,
            [this](int done, int) { ProgressBar1->setValue(done); });
    connect(windowRun_, &WindowRun::finished, this, [this] { StatusLine->clear(); });
    connectRunEnd(*this);
}

void Form1::buildLayout() {
    setFont(arialBold(9));
    setFixedSize(tw(8040), tw(9255));

    ListView1 = new FileListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    setTwips(ListView1, 120, 120, 7800, 1575);
    ListView1->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove "
                                         "it. Move | line to right and out of window to reveal "
                                         "full names."));
    ListView1->setHeaderHidden(true); // the column header is added at start-up

    PushButton1 = makeButton(this, "PushButton1", QStringLiteral("Add Calc File(s)"));
    setTwips(PushButton1, 120, 1800, 3840, 405);
    PushButton6 = makeButton(this, "PushButton6", QStringLiteral("Add All Calc File(s) In Folder"));
    setTwips(PushButton6, 4080, 1800, 3840, 405);
    PushButton3 = makeButton(this, "PushButton3", QStringLiteral("Clear List"));
    setTwips(PushButton3, 120, 2310, 3840, 405);
    PushButton4 = makeButton(this, "PushButton4", QStringLiteral("Load Sample/Example Files"));
    setTwips(PushButton4, 4080, 2310, 3840, 405);

    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setFont(arialBold(11.25));
    setTwips(TabControl1, 120, 2790, 7800, 3345);
    // The pages carry the plain controls' font; the buttons on them keep
    // their own.
    auto* page0 = new QWidget;
    page0->setFont(arialBold(9));
    page0->setObjectName(QStringLiteral("TabPage0"));
    auto* page1 = new QWidget;
    page1->setFont(arialBold(9));
    page1->setObjectName(QStringLiteral("TabPage1"));
    TabControl1->addTab(page0, QStringLiteral("Find and replace"));
    TabControl1->addTab(page1, QStringLiteral("Find and replace multiple sets"));
    // Positions inside the pages are given from the top of the tab control;
    // the page itself starts below the tab strip.
    const int stripHeight = TabControl1->tabBar()->sizeHint().height();
    auto place = [stripHeight](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(tw(left) - 1, tw(top) - stripHeight - 1, tw(width), tw(height));
    };

    Label1 = makeLabel(page0, "Label1", QStringLiteral(" Find what:"));
    place(Label1, 240, 495, 3000, 285);
    Text1 = new QPlainTextEdit(page0);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 240, 795, 7290, 1020);
    Label2 = makeLabel(page0, "Label2", QStringLiteral(" Replace with:"));
    place(Label2, 240, 1905, 3000, 240);
    Text2 = new QPlainTextEdit(page0);
    Text2->setObjectName(QStringLiteral("Text2"));
    place(Text2, 240, 2145, 7290, 1020);

    Label3 = makeLabel(page1, "Label3", QStringLiteral(" Find what:"));
    place(Label3, 240, 495, 3000, 285);
    Combo1 = new QComboBox(page1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    place(Combo1, 240, 810, 7320, 345);
    Label4 = makeLabel(page1, "Label4", QStringLiteral(" Replace with:"));
    place(Label4, 240, 1350, 3000, 285);
    Combo2 = new QComboBox(page1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    place(Combo2, 240, 1635, 7320, 345);
    PushButton33 = makeButton(page1, "PushButton33", QStringLiteral("Add Set"));
    place(PushButton33, 240, 2160, 3600, 405);
    PushButton10 = makeButton(page1, "PushButton10", QStringLiteral("Load Sets"));
    place(PushButton10, 3960, 2160, 1740, 405);
    PushButton9 = makeButton(page1, "PushButton9", QStringLiteral("Save Sets"));
    place(PushButton9, 5820, 2160, 1740, 405);
    PushButton44 = makeButton(page1, "PushButton44", QStringLiteral("Remove Selected Set"));
    place(PushButton44, 240, 2670, 3600, 405);
    PushButton5 = makeButton(page1, "PushButton5", QStringLiteral("Clear All Sets"));
    place(PushButton5, 3960, 2670, 3600, 405);

    Frame1 = new QGroupBox(QStringLiteral("Case Option"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setTwips(Frame1, 120, 6195, 7800, 705);
    Check4 = new QCheckBox(QStringLiteral("Match case"), Frame1);
    Check4->setObjectName(QStringLiteral("Check4"));
    setTwips(Check4, 240, 300, 1335, 255);

    Frame2 = new QGroupBox(QStringLiteral("Save Results To This Folder"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    setTwips(Frame2, 120, 6960, 7800, 810);
    Text3 = new QLineEdit(Frame2);
    Text3->setObjectName(QStringLiteral("Text3"));
    setTwips(Text3, 240, 300, 6630, 345);
    PushButton8 = makeButton(Frame2, "PushButton8", QStringLiteral("..."));
    setTwips(PushButton8, 6960, 300, 600, 345);

    PushButton7 = makeButton(this, "PushButton7", QStringLiteral("Start Replacing"));
    setTwips(PushButton7, 120, 7905, 7800, 405);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress Bar"));
    setTwips(ProgressBar1, 120, 8430, 7800, 405);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    StatusLine = makeLabel(this, "StatusLine", QString());
    setTwips(StatusLine, 120, 8880, 7800, 285);
    StatusLine->setAccessibleName(QStringLiteral("Status"));

    // Without a skin the window, its frames, labels and check box are white.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{this, Frame1, Frame2, Check4, Label1, Label2, Label3,
                                         Label4, StatusLine, page0, page1})
        setBackground(widget, Qt::white);
}

void Form1::wireHandlers() {
    const std::pair<QPushButton*, void (Form1::*)()> clicks[] = {
        {PushButton1, &Form1::PushButton1_Click},   {PushButton3, &Form1::PushButton3_Click},
        {PushButton4, &Form1::PushButton4_Click},   {PushButton5, &Form1::PushButton5_Click},
        {PushButton6, &Form1::PushButton6_Click},   {PushButton7, &Form1::PushButton7_Click},
        {PushButton8, &Form1::PushButton8_Click},   {PushButton9, &Form1::PushButton9_Click},
        {PushButton10, &Form1::PushButton10_Click}, {PushButton33, &Form1::PushButton33_Click},
        {PushButton44, &Form1::PushButton44_Click},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, handler);

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Form1::ListView1_DblClick);
    connect(Text3, &QLineEdit::textChanged, this, &Form1::onText3Changed);
    connect(TabControl1, &QTabWidget::currentChanged, this, &Form1::onTabChanged);

    hover_ = new HoverFeedback(pointer_, this);
    for (QPushButton* button :
         {PushButton1, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7, PushButton8,
          PushButton9, PushButton10, PushButton33, PushButton44})
        hover_->attach(button, MousePointer::Custom);
    for (QWidget* plain : std::initializer_list<QWidget*>{this, Check4, Label3, Label4, Frame1,
                                                          Frame2, ListView1->viewport()})
        hover_->attach(plain, MousePointer::Default);

    attachFileListHandlers(*this);
}

bool Form1::formLoad() {
    Procedure proc(dialogs(), ProcId::form1("Form_Load"));
    proc.step(100, [&] { applySkin(); });
    if (proc.check(104, [&] { return FileExists(context_.programFolder + "/HAND-M.CUR"); }))
        proc.step(106, [&] { loadHandCursor(); });
    proc.step(108, [&] {
        if (context_.drawOneToHundred && context_.drawOneToHundred() == 7)
            dialogs().openUrl(QStringLiteral(TESSALINE_HOME_PAGE));
        if (settings().read(QStringLiteral("Snapshot"), QString()).isEmpty())
            takeSampleRecord(context_);
    });
    proc.step(126, [&] {
        setWindowTitle(productTitle());
        setWindowIcon(QIcon(context_.programFolder + QStringLiteral("/tessaline.png")));
        (void)applicationTitle();
    });
    proc.step(128, [&] {
        ListView1->setHeaderLabels({QStringLiteral("Calc File(s)")});
        ListView1->setHeaderHidden(false);
    });
    proc.step(130, [&] { ListView1->setColumnWidth(0, tw(7000)); });
    proc.step(132, [&] {
        const QString stored = settings().read(QStringLiteral("TabSel"), QStringLiteral("0"));
        bool isNumber = false;
        const int index = stored.trimmed().toInt(&isNumber);
        if (!isNumber || index < 0 || index >= TabControl1->count())
            throw Failure(QStringLiteral("Invalid property value"), 380);
        TabControl1->setCurrentIndex(index);
    });
    proc.step(134, [&] {
        const QString desktop = context_.desktopFolder ? context_.desktopFolder() : QString();
        Text3->setText(settings().read(QStringLiteral("Text3"), desktop));
    });
    bool officePresent = true;
    proc.step(136, [&] {
        // The window is not shown yet: a small window says that the office
        // is starting, which may take a while on a busy machine. The office
        // starts on the thread that makes every later call to it.
        officePresent = checkOfficeSuite(context_, [this](const std::function<void()>& reach) {
            waitForOfficeStart(*officeThread_, reach);
        });
    });
    return officePresent;
}

void Form1::applySkin() {
    const QFileInfo skin(context_.programFolder + QStringLiteral("/x/o.cjs"));
    if (!skin.exists() || !skin.isFile() || skin.isHidden())
        return;
    const QColor face = palette().color(QPalette::Button);
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (qobject_cast<QGroupBox*>(widget) || qobject_cast<QCheckBox*>(widget) ||
            qobject_cast<QLabel*>(widget))
            setBackground(widget, face);
    }
    setBackground(this, face);
    QFile file(skin.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("The skin file %1 could not be read: %2")
                          .arg(QDir::toNativeSeparators(skin.filePath()), file.errorString()));
    // A style sheet reaches every widget below the one it is set on, the
    // windows it owns included (Load Sets, every message box). Set on each
    // control of this window instead, it dresses this window alone.
    const QString sheet = QString::fromUtf8(file.readAll());
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow())
            control->setStyleSheet(sheet);
}

void Form1::loadHandCursor() {
    const QString path = context_.programFolder + QStringLiteral("/HAND-M.CUR");
    const std::optional<QCursor> cursor = loadCursorFile(path);
    if (!cursor)
        throw Failure(QStringLiteral("Invalid picture: %1").arg(QDir::toNativeSeparators(path)),
                      481);
    pointer_.setCustomCursor(*cursor);
}

void Form1::onText3Changed(const QString& text) {
    // The field has no report of its own: a store that cannot be written
    // must not make the field unusable.
    try {
        settings().write(QStringLiteral("Text3"), text);
    } catch (const Failure&) {
    }
}

void Form1::onTabChanged(int index) {
    try {
        settings().write(QStringLiteral("TabSel"), QString::number(index));
    } catch (const Failure&) {
    }
}

void Form1::PushButton1_Click() {
    addCalcFiles(*this);
}

void Form1::PushButton3_Click() {
    Procedure proc(dialogs(), ProcId::form1("PushButton3_Click"));
    if (pointer_.isBusy())
        return;
    proc.step(100, [&] { fileList_.clear(); });
}

void Form1::PushButton4_Click() {
    loadSampleFiles(*this);
}

void Form1::PushButton5_Click() {
    Procedure proc(dialogs(), ProcId::form1("PushButton5_Click"));
    proc.step(100, [&] { setsList_->clear(); });
}

void Form1::PushButton6_Click() {
    addFolderFiles(*this);
}
void Form1::PushButton7_Click() {
    startReplacing(*this);
}
void Form1::PushButton8_Click() {
    browseOutputFolder(*this);
}
void Form1::PushButton9_Click() {
    saveSets(*this);
}

void Form1::PushButton10_Click() {
    Procedure proc(dialogs(), ProcId::form1("PushButton10_Click"));
    proc.step(100, [&] { openLoadSetsDialog(*this); });
}

void Form1::PushButton33_Click() {
    Procedure proc(dialogs(), ProcId::form1("PushButton33_Click"));
    std::optional<QString> answer;
    proc.step(100, [&] {
        answer = dialogs().inputBox(QStringLiteral("Enter find and replace set (use :: to "
                                                   "separate find text and replace text):"),
                                    applicationTitle(), QStringLiteral("findwhat::replacewith"));
    });
    if (!proc.check(102, [&] { return answer.has_value() && !answer->isEmpty(); }))
        return;
    const QString text = answer.value_or(QString());
    if (proc.check(104, [&] { return !text.contains(QStringLiteral("::")); })) {
        proc.step(106, [&] {
            dialogs().message(
                QStringLiteral("You must use :: to separate the find text from the replace text"),
                applicationTitle());
        });
        return;
    }
    proc.step(108, [&] {
        const auto [find, replace] = splitSetAnswer(text);
        setsList_->append(find, replace);
    });
    proc.step(110, [&] { setsList_->selectLast(); });
}

void Form1::PushButton44_Click() {
    Procedure proc(dialogs(), ProcId::form1("PushButton44_Click"));
    proc.step(100, [&] { setsList_->removeSelected(); });
}

void Form1::ListView1_DblClick() {
    if (pointer_.isBusy())
        return;
    if (fileList_.count() == 0)
        return;
    QTreeWidgetItem* selected = ListView1->currentItem();
    if (!selected || !selected->isSelected())
        return; // nothing selected: nothing to remove
    fileList_.remove(ListView1->indexOfTopLevelItem(selected) + 1);
}

} // namespace tess
