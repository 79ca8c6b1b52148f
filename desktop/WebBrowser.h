// The user's default web browser, as the desktop starts it.
#pragma once

#include <QString>
#include <functional>

// noBrowser is called, perhaps later, when no browser came up for the address.
void OpenInWebBrowser(const QString& address, std::function<void()> noBrowser);
