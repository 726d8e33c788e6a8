#pragma once

#include "shell/Configuration.h"

#include <QDialog>
#include <QString>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace varnly::shell {

// The Connection Parameters dialog: local or network connection, the database
// file (chosen with Browse), the server's address and port and the images
// folder. Save hands the shown values to the caller's save step, tells the user
// that the changes take effect at the next start, and closes; Cancel closes
// without saving. It checks nothing: empty fields are saved empty. When the
// save step fails the dialog says so and stays open.
class ConnectionParametersDialog : public QDialog {
    Q_OBJECT

public:
    // Writes the values; false when they could not be written.
    using SaveStep = std::function<bool(const ConnectionParameters&)>;

    ConnectionParametersDialog(const ConnectionParameters& shown, SaveStep save,
                               QWidget* parent = nullptr);

    // The values the controls hold now.
    ConnectionParameters CurrentValues() const;

    static const QString kRestartMessage;
    static const QString kNotSavedMessage;

    QRadioButton* LocalButton() const { return local_; }
    QRadioButton* NetworkButton() const { return network_; }
    QLineEdit* DatabaseFileField() const { return database_file_; }
    QPushButton* BrowseButton() const { return browse_; }
    QLineEdit* ServerIpField() const { return server_ip_; }
    QLineEdit* ServerPortField() const { return server_port_; }
    QLineEdit* ImageFolderField() const { return image_folder_; }
    QPushButton* SaveButton() const { return save_button_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void UpdateServerFields();
    void Browse();
    void Save();

    SaveStep save_;
    QRadioButton* local_;
    QRadioButton* network_;
    QLineEdit* database_file_;
    QPushButton* browse_;
    QLineEdit* server_ip_;
    QLineEdit* server_port_;
    QGroupBox* images_;
    QLineEdit* image_folder_;
    QPushButton* save_button_;
    QPushButton* cancel_;
};

}  // namespace varnly::shell
