#pragma once
// AppError: a business error carrying a translated message for the user.
// Forms catch it (as std::exception) where the action started and show what()
// in the error box.

#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};
