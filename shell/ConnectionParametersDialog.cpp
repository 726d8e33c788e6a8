/*
 * Lets the user edit a set of connection parameters and hands them to a save step supplied by the
 * caller. The constructor fills the controls, which then hold the values until CurrentValues
 * collects them. Changing the mode or the database file updates the dependent controls through
 * signals. Save checks a local database file, runs the save step, and closes the dialog only if
 * neither refuses.
 */
#include "shell/ConnectionParametersDialog.h"

#include "platform/PathMapping.h"
#include "ui/MessageService.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace varnly::shell {

const QString ConnectionParametersDialog::kRestartMessage = QStringLiteral(
    "In order for these changes to take effect, you must restart the point of sale "
    "application.");
const QString ConnectionParametersDialog::kNotSavedMessage =
    QStringLiteral("The connection parameters could not be saved.");
const QString ConnectionParametersDialog::kNoDatabaseFile =
    QStringLiteral("Please choose the database file with Browse.");

namespace {

// Converts from UTF-8, as toStdString does in the other direction, so a text passes through the
// controls unchanged.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The initialisers run in the order the members are declared. The images group must stay declared
// before the image folder field, which takes it as its parent.
ConnectionParametersDialog::ConnectionParametersDialog(const ConnectionParameters& shown,
                                                       SaveStep save, QWidget* parent)
    : QDialog(parent),
      save_(std::move(save)),
      local_(new QRadioButton(QStringLiteral("Local Connection"), this)),
      network_(new QRadioButton(QStringLiteral("Network Connection"), this)),
      database_file_(new QLineEdit(Q(shown.databaseFile), this)),
      browse_(new QPushButton(QStringLiteral("Browse"), this)),
      server_ip_(new QLineEdit(Q(shown.serverIp), this)),
      server_port_(new QLineEdit(Q(shown.serverPort), this)),
      images_(new QGroupBox(QStringLiteral("Images Directory"), this)),
      image_folder_(new QLineEdit(Q(shown.imageFolder), images_)),
      save_button_(new QPushButton(QStringLiteral("Save"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    native_path_ = new QLabel(this);
    setWindowTitle(QStringLiteral("Connection Parameters"));
    setModal(true);
    // The path can only change through Browse, though its text can still be selected and copied.
    database_file_->setReadOnly(true);
    // No longer than the configuration's values are read back.
    database_file_->setMaxLength(static_cast<int>(Configuration::kPathValueLength));
    image_folder_->setMaxLength(static_cast<int>(Configuration::kPathValueLength));
    server_ip_->setMaxLength(static_cast<int>(Configuration::kShortValueLength));
    server_port_->setMaxLength(static_cast<int>(Configuration::kShortValueLength));
    // The pattern also matches an empty text, so the field can be cleared while typing a new port.
    server_port_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // Enter in a field triggers Save.
    save_button_->setDefault(true);
    (shown.network ? network_ : local_)->setChecked(true);

    auto* fields = new QGridLayout;
    fields->addWidget(local_, 0, 0, 1, 2);
    fields->addWidget(network_, 0, 2, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Database File:"), this), 1, 0);
    fields->addWidget(database_file_, 1, 1, 1, 2);
    fields->addWidget(browse_, 1, 3);
    fields->addWidget(native_path_, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Server IP:"), this), 3, 0);
    fields->addWidget(server_ip_, 3, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Server Port:"), this), 4, 0);
    fields->addWidget(server_port_, 4, 1);
    fields->setColumnStretch(2, 1);

    auto* images_layout = new QVBoxLayout(images_);
    images_layout->addWidget(image_folder_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_button_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(images_);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    // The two radio buttons share a parent and so exclude each other. Each change of mode toggles
    // the local button once, and listening to it alone is enough.
    connect(local_, &QRadioButton::toggled, this, &ConnectionParametersDialog::UpdateServerFields);
    connect(browse_, &QPushButton::clicked, this, &ConnectionParametersDialog::Browse);
    connect(save_button_, &QPushButton::clicked, this, &ConnectionParametersDialog::Save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(database_file_, &QLineEdit::textChanged, this,
            &ConnectionParametersDialog::ShowNativePath);
    native_path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The controls got their first values before the signals were connected, so both updates are
    // run once by hand. Otherwise the native path would stay blank and the server fields would be
    // enabled in local mode too.
    ShowNativePath();
    UpdateServerFields();
}

// The database file is the one shown, whichever mode it was loaded for. After a switch from local
// to network, the same path is therefore returned as the network file.
ConnectionParameters ConnectionParametersDialog::CurrentValues() const {
    ConnectionParameters values;
    values.network = network_->isChecked();
    values.databaseFile = database_file_->text().toStdString();
    values.serverIp = server_ip_->text().toStdString();
    values.serverPort = server_port_->text().toStdString();
    values.imageFolder = image_folder_->text().toStdString();
    return values;
}

void ConnectionParametersDialog::UpdateServerFields() {
    // Switching the mode changes only which fields can be edited; the database
    // file shown stays as it is.
    const bool network = network_->isChecked();
    server_ip_->setEnabled(network);
    server_port_->setEnabled(network);
}

void ConnectionParametersDialog::ShowNativePath() {
    // Paths are kept in the configured (often Windows) form; where that is
    // on this machine is shown beneath it.
    const QString text = database_file_->text().trimmed();
    const QString native =
        text.isEmpty() ? QString() : Q(platform::MapPath(text.toStdString()));
    // The label stays blank when mapping changes nothing, so the same path is not shown twice.
    native_path_->setText(native.isEmpty() || native == text ? QString() : native);
}

void ConnectionParametersDialog::Browse() {
    // The chooser opens in the folder of the file shown, wherever it maps to.
    const QString current = database_file_->text().trimmed();
    // An empty field passes an empty folder, leaving the chooser without a starting place from
    // here. Mapping comes before absolutePath, because the configured form may not be a path this
    // machine understands.
    const QString folder =
        current.isEmpty()
            ? QString()
            : QFileInfo(QString::fromStdString(platform::MapPath(current.toStdString())))
                  .absolutePath();
    const auto chosen = ui::Messages().ChooseFileToOpen(
        QStringLiteral("Database Files (*.qdb)"), folder, this);
    // Cancelling leaves the field as it was. A chosen file fires textChanged, which refreshes the
    // native path label.
    if (chosen) database_file_->setText(*chosen);
}

void ConnectionParametersDialog::Save() {
    // Only the local mode is checked; a network database file is passed on without looking for it
    // on this machine.
    if (!network_->isChecked()) {
        // A local database file that is not there would stop the next start.
        const QString file = database_file_->text().trimmed();
        // Stays empty when the file is found, which is what lets the save go on. The message names
        // the path as shown in the field, while the test uses the mapped one.
        QString refusal;
        if (file.isEmpty()) {
            refusal = kNoDatabaseFile;
        } else if (!QFileInfo::exists(Q(platform::MapPath(file.toStdString())))) {
            refusal = QStringLiteral("The database file %1 does not exist.").arg(file);
        }
        if (!refusal.isEmpty()) {
            ui::Messages().ShowMessage(refusal, QStringLiteral("Connection Parameters"),
                                       ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
            return;
        }
    }
    // An empty save step counts as success, so the dialog then goes on to close. On failure it
    // stays open with the values still in the controls, ready for another try.
    if (save_ && !save_(CurrentValues())) {
        // Telling the user to restart would claim settings that were never written.
        ui::Messages().ShowMessage(kNotSavedMessage, QStringLiteral("Error"),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Error, this);
        return;
    }
    // The message comes before accept, so the dialog is still open as its parent while the user
    // reads it.
    if (tells_restart_) {
        ui::Messages().ShowMessage(kRestartMessage, QString(), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Information, this);
    }
    // Reached only when nothing was refused, so an accepted result tells the caller that the save
    // step, if there was one, succeeded.
    accept();
}

}  // namespace varnly::shell
