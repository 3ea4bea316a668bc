// Helpers shared by the tests of the key classes.
#pragma once

#include "foundation/XkException.h"

#include <QString>
#include <functional>
#include <string>

// The message of the exception a call throws, or "no error".
inline std::string ClMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const XkException& error) {
        return error.Message().toStdString();
    }
    return "no error";
}
