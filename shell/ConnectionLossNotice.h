#pragma once

#include <QString>

#include <functional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::shell {

// The one place where a lost database server connection is told to the user,
// whichever screen's call found it: the message is shown once per loss, with
// the server's address and port, and asks whether to connect again (the same
// procedure as at start) or to log out. What then happens is the main
// window's business: it receives the answer through the decision function,
// after the message has closed.
class ConnectionLossNotice : public dbaccess::ConnectionLossListener {
public:
    // true: connect again and log in; false: log out.
    using Decision = std::function<void(bool reconnect)>;

    void SetDecision(Decision decision) { decision_ = std::move(decision); }

    void ConnectionLost(const std::string& server) override;

    // "The connection to the database server at SERVER was lost." and the
    // question that follows it.
    static QString Text(const std::string& server);
    static const QString kCaption;

private:
    Decision decision_;
};

}  // namespace varnly::shell
