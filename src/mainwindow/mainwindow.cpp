// The main window form, its set-up and tear-down, and the small members that
// no control reaches.
#include "mainwindow.h"
#include "messages/formbutton.h"

#include "config/config.h"
#include "dialogs/iptable.h"
#include "dialogs/keloabout.h"
#include "messages/messageerr.h"
#include "messages/writing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace
{

// The shared form-button helper fixes each command button at 110 by 30. autoDefault is off, so
// Enter in the table or the address field does not press whichever button last had focus.
QPushButton* makeCommandButton(QWidget* parent, const char* name, const char* icon)
{
    QPushButton* b = makeFormButton(parent, name, icon, QSize(110, 30), QSize(110, 30));
    b->setAcceptDrops(false);
    b->setAutoDefault(false);
    return b;
}

// The width of the typed-address field: the form's 100 pixels, or more where
// the field's font needs more for a whole address, so that no part of one
// scrolls out of sight.
int addressFieldWidth(QLineEdit* field)
{
    constexpr int kFormWidth = 100;
    // The blank margin the field keeps on each side of its text.
    constexpr int kTextMargin = 2;
    field->ensurePolished();
    const QFontMetrics metrics(field->font());
    QChar widestDigit = u'0';
    for (char16_t c = u'1'; c <= u'9'; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(c);
    QString longest = QStringLiteral("000.000.000.000");
    longest.replace(u'0', widestDigit);

    QStyle* style = field->style();
    const QMargins text = field->textMargins();
    const QMargins contents = field->contentsMargins();
    const int cursor = style->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, field);
    // The width of the text plus the same extras the field keeps around it: the cursor, the blank
    // margin on both sides, the field's text margins and its contents margins.
    const int inner = metrics.horizontalAdvance(longest) + cursor + 2 * kTextMargin + text.left() +
                      text.right() + contents.left() + contents.right();

    // An option built like the field's own frame lets the style add its frame and padding. The
    // result is then the field's outer width under the current style, not only the width of its
    // text.
    QStyleOptionFrame frame;
    frame.initFrom(field);
    // A frameless field contributes no frame width.
    frame.lineWidth = field->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QSize outer =
        style->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(inner, metrics.height()), field);
    // The form's 100 pixels act as a floor: a font that fits in less never shrinks the field.
    return std::max(kFormWidth, outer.width());
}

} // namespace

MainWindow::MainWindow(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), m_link(this)
{
    setObjectName(QString::fromLatin1(name ? name : "MainWindow"));
    setModal(modal);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::WheelFocus);
    setWindowIcon(QIcon(QStringLiteral(":/images/Kelo.png")));

    MainWindowLayout = new QGridLayout(this);
    MainWindowLayout->setObjectName("MainWindowLayout");
    MainWindowLayout->setContentsMargins(11, 11, 11, 11);
    MainWindowLayout->setSpacing(6);

    MainTable = new QTableWidget(this);
    MainTable->setObjectName("MainTable");
    MainTable->setColumnCount(4);
    // The table always has 20 rows, the same count as the per-row serial and firmware text arrays
    // it is paired with.
    MainTable->setRowCount(20);
    MainTable->setMinimumSize(400, 250);
    MainTable->setFocusPolicy(Qt::ClickFocus);
    MainTable->setAcceptDrops(false);
    MainTable->setShowGrid(false);
    MainTable->setSortingEnabled(false);
    MainTable->verticalHeader()->setSectionsMovable(false);
    // A click selects exactly one whole row, so the current cell, reported to actualize, always
    // identifies a single unit's row.
    MainTable->setSelectionMode(QAbstractItemView::SingleSelection);
    MainTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The operator may type straight into a cell, as into a spreadsheet.
    MainTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);

    pushButtonMW21 = new QPushButton(this);
    pushButtonMW21->setObjectName("pushButtonMW21");
    // Fixed at 56 by 56, the connect button holds its 48-pixel icon with a small border, whatever
    // the layout offers.
    QSizePolicy connectPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connectPolicy.setHorizontalStretch(48);
    connectPolicy.setVerticalStretch(48);
    pushButtonMW21->setSizePolicy(connectPolicy);
    pushButtonMW21->setMinimumSize(56, 56);
    pushButtonMW21->setMaximumSize(56, 56);
    pushButtonMW21->setIcon(QIcon(QStringLiteral(":/images/connect.png")));
    pushButtonMW21->setIconSize(QSize(48, 48));

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName("textLabel1");
    lineEditMW1 = new QLineEdit(this);
    lineEditMW1->setObjectName("lineEditMW1");
    // These 100-pixel bounds last only until the end of construction, when addressFieldWidth
    // replaces them with the measured width.
    lineEditMW1->setMinimumSize(100, 0);
    lineEditMW1->setMaximumSize(100, 32767);
    textLabelMNece = new QLabel(this);
    textLabelMNece->setObjectName("textLabelMNece");
    textLabelOFF = new QLabel(this);
    textLabelOFF->setObjectName("textLabelOFF");
    textLabelOFF->setMinimumWidth(70);
    textLabelOFF->setTextFormat(Qt::RichText);
    textLabelOFF->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textLabelOFF->setWordWrap(true);

    layout12 = new QHBoxLayout();
    layout12->setObjectName("layout12");
    layout12->setContentsMargins(0, 0, 0, 0);
    layout12->setSpacing(6);
    layout12->addWidget(pushButtonMW21);
    layout10 = new QVBoxLayout();
    layout10->setObjectName("layout10");
    layout10->setSpacing(6);
    layout10->addWidget(textLabel1);
    layout10->addWidget(lineEditMW1);
    layout10->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout12->addLayout(layout10);
    layout14 = new QVBoxLayout();
    layout14->setObjectName("layout14");
    layout14->setSpacing(6);
    layout14->addWidget(textLabelMNece);
    layout14->addWidget(textLabelOFF);
    layout14->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout12->addLayout(layout14);
    // A Maximum-policy spacer takes at most 240 pixels, keeping the address strip to the left
    // instead of spreading it across the window.
    layout12->addItem(new QSpacerItem(240, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));

    layout51 = new QVBoxLayout();
    layout51->setObjectName("layout51");
    layout51->setSpacing(6);
    layout47 = new QHBoxLayout();
    layout47->setObjectName("layout47");
    layout47->setSpacing(6);
    layout47->addItem(new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    pixmapLabel2 = new QLabel(this);
    pixmapLabel2->setObjectName("pixmapLabel2");
    pixmapLabel2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pixmapLabel2->setMinimumSize(48, 48);
    pixmapLabel2->setPixmap(QPixmap(QStringLiteral(":/images/default-channel.png")));
    pixmapLabel2->setScaledContents(true);
    layout47->addWidget(pixmapLabel2);
    layout47->addItem(new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    layout51->addLayout(layout47);
    // This expanding spacer between the picture and the buttons pushes the command column down.
    layout51->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));

    pushButtonMW1 = makeCommandButton(this, "pushButtonMW1", "stock-eye-16.png");
    pushButtonMW1->setChecked(false);
    pushButtonMW1->setDefault(false);
    pushButtonMW1->setFlat(false);
    pushButtonMW7 = makeCommandButton(this, "pushButtonMW7", "properties.png");
    pushButtonMW8 = makeCommandButton(this, "pushButtonMW8", "Kelo.png");
    // The unit commands start disabled. CheckDeviceAccess enables firmware, defaults, change IP
    // and configure only when a unit accepts its probe.
    pushButtonMW8->setEnabled(false);
    pushButtonMW2 = makeCommandButton(this, "pushButtonMW2", "preferences.png");
    pushButtonMW2->setEnabled(false);
    pushButtonMW2->setFlat(false);
    pushButtonMW4 = makeCommandButton(this, "pushButtonMW4", "memory.png");
    pushButtonMW4->setEnabled(false);
    pushButtonR0 = makeCommandButton(this, "pushButtonR0", "stock_disconnect.png");
    pushButtonR0->setEnabled(false);
    pushButtonR1 = makeCommandButton(this, "pushButtonR1", "stock_disconnect.png");
    pushButtonR1->setEnabled(false);
    pushButtonIP = makeCommandButton(this, "pushButtonIP", "insert-table.png");
    pushButtonMW6 = makeCommandButton(this, "pushButtonMW6", "info.png");
    pushButtonMW5 = makeCommandButton(this, "pushButtonMW5", "exit.png");
    pushButtonMW5->setDefault(false);
    // The order of this list is the top-to-bottom order of the column.
    for (QPushButton* b : {pushButtonMW1, pushButtonMW7, pushButtonMW8, pushButtonMW2, pushButtonMW4,
                           pushButtonR0, pushButtonR1, pushButtonIP, pushButtonMW6, pushButtonMW5})
        layout51->addWidget(b);

    MainWindowLayout->addWidget(MainTable, 0, 0);
    MainWindowLayout->addLayout(layout12, 1, 0);
    // The command column spans both grid rows on the right, beside both the table and the address
    // strip.
    MainWindowLayout->addLayout(layout51, 0, 1, 2, 1);

    // languageChange runs before the measuring and the resize, so the field's font is polished and
    // the size hint counts the translated texts.
    languageChange();
    const int addressWidth = addressFieldWidth(lineEditMW1);
    // Setting the minimum and the maximum to the same measured width keeps the field from
    // stretching or shrinking with the window.
    lineEditMW1->setMinimumWidth(addressWidth);
    lineEditMW1->setMaximumWidth(addressWidth);
    // 631 by 462 is the opening size, enlarged when the minimum hint of the laid-out form needs
    // more.
    resize(QSize(631, 462).expandedTo(minimumSizeHint()));

    connect(pushButtonMW5, &QPushButton::clicked, this, &MainWindow::close);
    connect(pushButtonMW2, &QPushButton::clicked, this, &MainWindow::Configure);
    connect(pushButtonMW1, &QPushButton::clicked, this, &MainWindow::Scan);
    connect(MainTable, &QTableWidget::currentCellChanged, this, &MainWindow::actualize);
    connect(MainTable, &QTableWidget::cellClicked, this, &MainWindow::tableClicked);
    connect(pushButtonMW6, &QPushButton::clicked, this, &MainWindow::KeloAb);
    connect(pushButtonMW7, &QPushButton::clicked, this, &MainWindow::IPchan);
    connect(pushButtonMW8, &QPushButton::clicked, this, &MainWindow::DafaultSet);
    connect(pushButtonMW4, &QPushButton::clicked, this, &MainWindow::Firmware);
    // This connection is made after languageChange, so the text set there during construction does
    // not reach ping. Every later change of the field, typed or set, calls it.
    connect(lineEditMW1, &QLineEdit::textChanged, this, &MainWindow::ping);
    connect(pushButtonR0, &QPushButton::clicked, this, &MainWindow::resetS0);
    connect(pushButtonR1, &QPushButton::clicked, this, &MainWindow::resetS1);
    connect(pushButtonIP, &QPushButton::clicked, this, &MainWindow::showIPtable);
    connect(pushButtonMW21, &QPushButton::clicked, this, &MainWindow::ConnectToIP);

    // The tab chain runs from the table down the command column, then returns to the connect
    // button and the address field.
    setTabOrder(MainTable, pushButtonMW1);
    setTabOrder(pushButtonMW1, pushButtonMW7);
    setTabOrder(pushButtonMW7, pushButtonMW8);
    setTabOrder(pushButtonMW8, pushButtonMW2);
    setTabOrder(pushButtonMW2, pushButtonMW4);
    setTabOrder(pushButtonMW4, pushButtonMW6);
    setTabOrder(pushButtonMW6, pushButtonMW5);
    setTabOrder(pushButtonMW5, pushButtonMW21);
    setTabOrder(pushButtonMW21, lineEditMW1);

#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0)
    // Escape rejects the window; before 6.3 a rejected dialog was only
    // hidden, which would leave the program running without a window.
    connect(this, &QDialog::rejected, this, [this] { QWidget::close(); });
#endif

    init();
}

MainWindow::~MainWindow()
{
    destroy();
}

void MainWindow::languageChange()
{
    setWindowTitle(tr("Norvane "));
    MainTable->setHorizontalHeaderLabels({tr("Name"), tr("Events"), tr("IP address"), tr("Firmware")});
    // The connect button carries only its icon; the tooltip gives its meaning.
    pushButtonMW21->setText(QString());
    pushButtonMW21->setToolTip(tr("Direct connection to known Kelo's IP address. "));
    textLabel1->setText(tr("Connect to IP:"));
    lineEditMW1->setText(tr("..."));
    // Each '0' in this mask allows an optional digit, and the blank after the semicolon fills
    // empty places. The field's text can therefore hold spaces where digits were not typed.
    lineEditMW1->setInputMask(tr("000.000.000.000; "));
    lineEditMW1->setToolTip(tr("IP address"));
    textLabelMNece->setText(QString());
    textLabelOFF->setText(tr("<font color=\"#dc0000\"><b>OFF Line</b></font>"));
    pushButtonMW1->setText(tr("Scan"));
    pushButtonMW1->setShortcut(QKeySequence());
    pushButtonMW1->setToolTip(tr("Scan for available devices"));
    pushButtonMW7->setText(tr("Change IP "));
    pushButtonMW7->setShortcut(QKeySequence());
    pushButtonMW7->setToolTip(tr("Change Kelo's IP address"));
    pushButtonMW8->setText(tr("&Default "));
    pushButtonMW8->setToolTip(tr("Load default values"));
    pushButtonMW2->setText(tr("&Configure"));
    pushButtonMW2->setToolTip(tr("Configure current Kelo device"));
    pushButtonMW4->setText(tr("&Firmware"));
    pushButtonMW4->setToolTip(tr("Upload new firmware"));
    pushButtonR0->setText(tr("Reset Switch &0"));
    pushButtonR0->setToolTip(tr("About application"));
    pushButtonR1->setText(tr("Reset Switch &1"));
    pushButtonR1->setToolTip(tr("About application"));
    pushButtonIP->setText(tr("&IP table"));
    pushButtonIP->setToolTip(tr("Upload new firmware"));
    pushButtonMW6->setText(tr("&About"));
    pushButtonMW6->setToolTip(tr("About application"));
    pushButtonMW5->setText(tr("&Exit"));
    pushButtonMW5->setToolTip(tr("Exit from Kelo Configurator"));
}

// Called once, at the end of the constructor. Besides the column widths and the link's set-up, it
// creates the child editors and message boxes that the commands reuse for the life of the window.
void MainWindow::init()
{
    MainTable->setColumnWidth(0, 200);
    MainTable->setColumnWidth(1, 80);
    MainTable->setColumnWidth(2, 80);
    MainTable->setColumnWidth(3, 80);
    m_currentRow = 0;
    m_link.init();
    m_writing = new Writing(this, "Wri", false, {});
    // 1 is the value CheckDeviceAccess also gives when no unit accepted, so the window starts as
    // if no unit answered.
    m_tableSelection = 1;
    m_errorBox = new MessageErr(this, "mes", true, {});
    m_config = new Config(this, "Configure", true, {});
    m_ipTableEditor = new IPtable(this, "iptable", true, {});
    // What the operator saved is the table the window holds from then on.
    connect(m_ipTableEditor, &IPtable::settingsSaved, this, [this](const QByteArray& table) {
        // Any table of a length other than the window's 80 bytes is ignored, and the table held
        // before stays.
        if (table.size() == int(sizeof m_ipTable))
            std::memcpy(m_ipTable, table.constData(), sizeof m_ipTable);
    });
}

void MainWindow::destroy()
{
    // Closing the program ends an upload without a word.
    m_link.stopOperationTimer(DeviceLink::kFirmwarePumpTimer);
    m_link.stopEverything();
    m_link.closeSocket();
    // Each child is deleted here and its pointer nulled, so the accessors return null from now on.
    // A deleted child also leaves its parent's list, so Qt's later teardown of the window's
    // children does not meet it again.
    delete m_writing;
    m_writing = nullptr;
    delete m_errorBox;
    m_errorBox = nullptr;
    delete m_config;
    m_config = nullptr;
    delete m_ipTableEditor;
    m_ipTableEditor = nullptr;
}

void MainWindow::KeloAb()
{
    // Every link timer stops before the about window opens, and nothing here restarts them.
    StopAllTimers();
    // KeloAbout is a plain widget. The Qt::Dialog flag makes it a window of its own, and
    // application modality blocks the other windows while show returns at once.
    auto* about = new KeloAbout(this, "about", Qt::Dialog);
    about->setWindowModality(Qt::ApplicationModal);
    about->show();
}

void MainWindow::StopL()
{
    StopAllTimers();
    // Besides the timers, the link's failure count goes back to zero.
    m_link.resetFailures();
}

void MainWindow::TimerUpdate()
{
    m_link.stopSpareTimer();
}

void MainWindow::TimeOut(int timid)
{
    // The same path the link uses through LinkHost to kill one timer by its id.
    killLinkTimer(timid);
}

void MainWindow::ShowAIP(unsigned long) {}

bool MainWindow::RequestDeviceInfo()
{
    // The failure count is reset and the timers stop before the exchange, so the request starts
    // from a clean count.
    m_link.resetFailures();
    StopAllTimers();
    const Reply reply = m_link.exchange(DeviceLink::Pattern::Standard, m_link.unitAddress(),
                                        Requests::deviceInfo(Protocol::kRequestLength + 3));
    if (reply.outcome == Outcome::Accepted) {
        // Only on acceptance are the first 16 payload bytes copied into a zeroed 64-byte block,
        // which sifrpass then works on together with the stored password.
        unsigned char scratch[64] = {};
        std::copy(reply.payload(), reply.payload() + 16, scratch);
        sifrpass(m_link.password(), scratch);
    }
    // Whatever the reply, operation timer 3 starts with 100, and the method returns true.
    m_link.startOperationTimer(3, 100);
    return true;
}

bool MainWindow::CheckDeviceAccess()
{
    // This probe goes to the link's target rather than to the unit address used in
    // RequestDeviceInfo.
    const Reply reply = m_link.exchange(DeviceLink::Pattern::Standard, m_link.target(),
                                        Requests::deviceInfo(Protocol::kRequestLength));
    const bool accepted = reply.outcome == Outcome::Accepted;
    // Acceptance gives 0, and any other outcome gives 1. The four unit commands follow the same
    // outcome, so a refusing or silent unit leaves them disabled, and true is returned either way.
    m_tableSelection = accepted ? 0 : 1;
    for (QPushButton* b : {pushButtonMW4, pushButtonMW8, pushButtonMW7, pushButtonMW2})
        b->setEnabled(accepted);
    return true;
}
