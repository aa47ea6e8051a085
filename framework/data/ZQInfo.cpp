/*
 * Reads the workstation's host name and its first non-loopback IPv4 address through Qt's network
 * classes, keeping no state.
 */
#include "ZQInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

QString TZQInfo::GetComputerNameW() { return QHostInfo::localHostName(); }

QString TZQInfo::GetIPAddress() {
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
  return QStringLiteral("127.0.0.1");
}
