#pragma once

#include "shell/Configuration.h"

#include <QDialog>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace varnly::shell {

// The Connection Parameters dialog: local or network connection, the database
// file (chosen with Browse), the server's address and port and the images
// folder. Save hands the shown values to the caller's save step, tells the user
// that the changes take effect at the next start, and closes; Cancel closes
// without saving. A local connection whose database file is empty or does not
// exist is refused with a message (the program could not start on it); when
// the save step fails the dialog says so and stays open either way.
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
    static const QString kNoDatabaseFile;

    // Whether Save tells the user to restart (not when the start-up itself
    // opened the dialog and connects again with the new values). Default on.
    void SetTellsRestart(bool tells) { tells_restart_ = tells; }

    QRadioButton* LocalButton() const { return local_; }
    QRadioButton* NetworkButton() const { return network_; }
    QLineEdit* DatabaseFileField() const { return database_file_; }
    // The native path of the database file, shown under it.
    QLabel* NativePathLabel() const { return native_path_; }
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

    void ShowNativePath();

    SaveStep save_;
    bool tells_restart_ = true;
    QLabel* native_path_ = nullptr;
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
