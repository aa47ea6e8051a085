/*
 * Checks a printer address, sorts it into network, CUPS queue or device path, and delivers
 * finished label files to it. The later steps build scripts and paths from the address without
 * checking it again, so they rely on ValidaEndereco having accepted it. Envia either writes a
 * script that copies the files to the address, or sends them itself and then deletes them. The
 * check and the direct delivery both classify through Destino, so they agree on what an address
 * means. A refused address comes back as a text, while a failed delivery throws EEtiquetaErro.
 */
#include "EtqSistema.h"

#include "EtqCp1252.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

EEtiquetaErro::EEtiquetaErro(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem) {}

namespace {

// Besides the ASCII and 0x80 to 0x9F controls, the Unicode line and paragraph separators count,
// since they break a line too.
bool EhControle(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Characters cmd.exe acts on inside a batch line, even after a redirection.
bool EhEspecialCmd(char16_t c) {
  // Quoting in AspasCmd cannot shield these: a percent sign expands even between quotes, and a
  // quote would end them. ValidaEndereco therefore refuses the whole set in the Windows dialect.
  return c == u'"' || c == u'%' || c == u'!' || c == u'&' || c == u'|' || c == u'<' ||
         c == u'>' || c == u'^';
}

// cmd.exe splits words at these; an address holding one is written between quotes.
bool SeparaPalavraCmd(char16_t c) { return c == u' ' || c == u',' || c == u';' || c == u'='; }

// Nothing is escaped inside the quotes, because ValidaEndereco has already refused an address
// holding a quote. LPT1 stays bare, while \\srv\fila 1 is quoted for its space.
QString AspasCmd(const QString& endereco) {
  for (const QChar c : endereco)
    if (SeparaPalavraCmd(c.unicode())) return u'"' + endereco + u'"';
  return endereco;
}

// One shell word: between single quotes, a quote inside closed, escaped and reopened.
QString AspasSh(const QString& texto) {
  // Within single quotes the shell expands nothing, so the quote itself is the one character to
  // handle: a'b becomes 'a'\''b'.
  QString r = QStringLiteral("'");
  for (const QChar c : texto) {
    if (c == u'\'')
      r += QStringLiteral("'\\''");
    else
      r += c;
  }
  return r + u'\'';
}

constexpr int kPrazoConexaoMs = 10000;   // a network printer that does not answer by then is not there
constexpr int kPrazoEnvioMs = 30000;     // each wait for the bytes to leave, or for lp
constexpr qint64 kIdadeCorridaAntigaS = 24 * 60 * 60;

QString DescreveErroRede(const QTcpSocket& socket) {
  switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
      return QStringLiteral("conexão recusada (nada atende nessa porta)");
    case QAbstractSocket::HostNotFoundError:
      return QStringLiteral("endereço não encontrado");
    case QAbstractSocket::SocketTimeoutError:
      return QStringLiteral("sem resposta em %1 segundos").arg(kPrazoConexaoMs / 1000);
    case QAbstractSocket::NetworkError:
      return QStringLiteral("rede inacessível");
    case QAbstractSocket::RemoteHostClosedError:
      return QStringLiteral("a etiquetadora fechou a conexão");
    default:
      return socket.errorString();
  }
}

// Drives the socket with blocking waits, so it needs no event loop but holds the calling thread
// until the bytes are out or a wait fails.
void EnviaRede(const QString& endereco, const TEtqDestino& destino, const QByteArray& bytes) {
  QTcpSocket socket;
  socket.connectToHost(destino.host, destino.porta);
  if (!socket.waitForConnected(kPrazoConexaoMs))
    throw EEtiquetaErro(QStringLiteral("Não foi possível conectar à etiquetadora %1: %2.")
                            .arg(endereco, DescreveErroRede(socket)));
  // Built on demand, so that the socket's error is read at the moment of the failure and not
  // before it.
  const auto caiu = [&]() {
    return EEtiquetaErro(QStringLiteral("O envio à etiquetadora %1 falhou: %2.")
                             .arg(endereco, DescreveErroRede(socket)));
  };
  if (socket.write(bytes) != bytes.size()) throw caiu();
  // write only queues the bytes; this loop pushes them out. The limit applies to each wait, so a
  // slow printer that keeps accepting data may take longer than 30 seconds in total.
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(kPrazoEnvioMs)) throw caiu();
  socket.disconnectFromHost();
  // The socket may already be unconnected after the call above, and waitForDisconnected returns
  // false in that state, which would be reported as a failed send.
  if (socket.state() != QAbstractSocket::UnconnectedState && !socket.waitForDisconnected(kPrazoEnvioMs))
    throw caiu();
}

void EscreveDispositivo(const QString& endereco, const QString& caminho, const QByteArray& bytes) {
  // Never created: a device that is not there is an error, not a new file.
  QFile dispositivo(caminho);
  // Append keeps what a regular file at this path already holds, and Unbuffered hands the bytes
  // straight to the system, so the count returned by write reflects the device and not a buffer.
  if (!dispositivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly |
                        QIODevice::Unbuffered)) {
    // The open has failed either way; this test only picks the clearer message for a path that
    // does not exist.
    if (!QFileInfo::exists(caminho))
      throw EEtiquetaErro(QStringLiteral("Etiquetadora não encontrada: %1 não existe.")
                              .arg(QDir::toNativeSeparators(caminho)));
    throw EEtiquetaErro(QStringLiteral("Não foi possível abrir a etiquetadora %1: %2")
                            .arg(endereco, dispositivo.errorString()));
  }
  if (dispositivo.write(bytes) != bytes.size())
    throw EEtiquetaErro(QStringLiteral("O envio à etiquetadora %1 falhou: %2")
                            .arg(endereco, dispositivo.errorString()));
  dispositivo.close();
}

void ImprimeNaFila(const QString& pasta, const TEtqDestino& destino, const QStringList& arquivos) {
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty())
    throw EEtiquetaErro(QStringLiteral("Não foi possível imprimir na fila %1: o comando lp do CUPS "
                                       "não está instalado.")
                            .arg(destino.fila));
  QProcess processo;
  // The files are passed by bare name, so lp finds them only when it runs in the label folder.
  processo.setWorkingDirectory(pasta);
  processo.setStandardInputFile(QProcess::nullDevice());
  // The raw option makes CUPS pass the data on unconverted, as the files already hold printer
  // commands. The arguments go as a list, so no shell splits or expands the queue and file names.
  processo.start(lp, QStringList{QStringLiteral("-d"), destino.fila, QStringLiteral("-o"),
                                 QStringLiteral("raw")} + arquivos);
  if (!processo.waitForStarted(kPrazoEnvioMs))
    throw EEtiquetaErro(QStringLiteral("Não foi possível executar %1: %2").arg(lp, processo.errorString()));
  if (!processo.waitForFinished(kPrazoEnvioMs)) {
    processo.kill();
    // kill does not wait for the process, so this second wait lets lp end before processo is
    // destroyed.
    processo.waitForFinished();
    throw EEtiquetaErro(QStringLiteral("A fila %1 não respondeu em %2 segundos.")
                            .arg(destino.fila)
                            .arg(kPrazoEnvioMs / 1000));
  }
  // The exit code means something only after a normal exit, hence both tests. A zero from lp says
  // that the queue took the job, not that the labels have been printed.
  if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
    const QString motivo = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
    throw EEtiquetaErro(QStringLiteral("A fila %1 não aceitou as etiquetas: %2")
                            .arg(destino.fila, motivo.isEmpty() ? QStringLiteral("lp terminou com o código %1")
                                                                      .arg(processo.exitCode())
                                                                : motivo));
  }
}

// Gives the code alone, padded to four hex digits, so a tab reads U+0009; the control character
// itself would disturb the message.
QString DescreveCaractere(char32_t cp) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QChar(u'0')).toUpper();
}

}  // namespace

TEtqSistema::TEtqSistema() = default;

TEtqSistema::TEtqSistema(TEtqOpcoes opcoes) : FOpcoes(std::move(opcoes)) {}

TEtqSistema::~TEtqSistema() = default;

// A relative folder is resolved against the current directory. The result ends in exactly the
// slash that callers need when they join it as pasta + arquivo.
QString TEtqSistema::PastaEtiquetas() const {
  const QString pasta = FOpcoes.pasta.isEmpty() ? PastaExecutavel() + QStringLiteral("/label")
                                                : QDir::fromNativeSeparators(FOpcoes.pasta);
  QString absoluta = QFileInfo(pasta).absoluteFilePath();
  if (!absoluta.endsWith(u'/')) absoluta += u'/';
  return absoluta;
}

QString TEtqSistema::PastaExecutavel() const {
  // applicationDirPath needs an application object. Without one, Linux follows the link to the
  // running executable; elsewhere, or when that link does not resolve, the function throws.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString alvo = exe.canonicalFilePath();
  if (!alvo.isEmpty()) return QFileInfo(alvo).absolutePath();
#endif
  throw EEtiquetaErro(QStringLiteral("Não foi possível descobrir a pasta do executável."));
}

QString TEtqSistema::NomeScript(const QString& base) const {
  return base + (FOpcoes.dialeto == TEtqDialeto::Windows ? QStringLiteral(".bat")
                                                         : QStringLiteral(".sh"));
}

// Returns an empty text when the address is accepted, otherwise the message for the user. The
// character tests come before Destino, so only text without control characters is classified.
QString TEtqSistema::ValidaEndereco(const QString& endereco) const {
  if (endereco.trimmed().isEmpty())
    return QStringLiteral("Endereço da etiquetadora não configurado.");
  for (qsizetype i = 0; i < endereco.size(); ++i) {
    const char16_t c = endereco[i].unicode();
    // A line break would end the script's command and turn the rest of the address into another
    // one. Testing single UTF-16 units is enough, as surrogates lie outside these ranges.
    if (EhControle(c))
      return QStringLiteral(
                 "Endereço da etiquetadora inválido: contém caractere de controle ou quebra de "
                 "linha (%1).")
          .arg(DescreveCaractere(c));
    if (FOpcoes.dialeto == TEtqDialeto::Windows && EhEspecialCmd(c))
      return QStringLiteral("Endereço da etiquetadora inválido: o caractere %1 não é aceito.")
          .arg(QChar(c));
  }
  if (FOpcoes.dialeto == TEtqDialeto::Posix && endereco.startsWith(QStringLiteral("\\\\")))
    return QStringLiteral(
               "Endereço da etiquetadora inválido: o compartilhamento %1 do Windows não é acessível "
               "neste sistema; use host:porta, cups:FILA ou o caminho do dispositivo.")
        .arg(endereco);
  const TEtqDestino destino = Destino(endereco);
  // Port 0 is also how Destino marks a number that is too large, so both host:0 and host:70000 are
  // refused here.
  if (destino.tipo == TEtqDestino::Rede && destino.porta == 0)
    return QStringLiteral("Endereço da etiquetadora inválido: a porta de %1 deve estar entre 1 e 65535.")
        .arg(endereco);
  // A bare "cups:" gives an empty queue name, which the pattern alone would let through.
  if (destino.tipo == TEtqDestino::Fila &&
      (destino.fila.isEmpty() || destino.fila.contains(QRegularExpression(QStringLiteral("[\\s/#\\\\]")))))
    return QStringLiteral("Endereço da etiquetadora inválido: nome de fila do CUPS inválido em %1.")
        .arg(endereco);
  // A script would redirect into a plain file of that name in the label folder.
  if (FOpcoes.envio == TEtqEnvio::Script && destino.tipo != TEtqDestino::Dispositivo)
    return QStringLiteral("A etiquetadora %1 é de rede ou uma fila do CUPS: só recebe etiquetas por "
                          "envio direto.")
        .arg(endereco);
  if (FOpcoes.dialeto == TEtqDialeto::Windows) {
    // MontaScript writes the batch file in Windows-1252, where such a character would turn into
    // '?' and the redirection would name a different destination.
    if (const char32_t cp = EtqForaDoCp1252(endereco))
      return QStringLiteral(
                 "Endereço da etiquetadora inválido: o caractere %1 não existe na página de "
                 "código Windows-1252.")
          .arg(DescreveCaractere(cp));
  }
  return {};
}

// Tries the cups: prefix first, then host:port with an optional bracketed IPv6 host. An address
// that fits neither comes back with the defaults of d, and is not an error here.
TEtqDestino TEtqSistema::Destino(const QString& endereco) const {
  TEtqDestino d;
  if (endereco.startsWith(QStringLiteral("cups:"))) {
    d.tipo = TEtqDestino::Fila;
    d.fila = endereco.mid(5);
    return d;
  }
  static const QRegularExpression rede(QStringLiteral(
      "^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)):([0-9]{1,5})$"));
  const QRegularExpressionMatch m = rede.match(endereco);
  // One letter before the colon is a Windows drive, not a host.
  if (!m.hasMatch() || (FOpcoes.dialeto == TEtqDialeto::Windows && m.captured(2).size() == 1)) return d;
  d.tipo = TEtqDestino::Rede;
  // Group 1 is the bracketed form without its brackets, so [::1]:9100 gives ::1; group 2 is a name
  // or an IPv4 address.
  d.host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
  const uint porta = m.captured(3).toUInt();
  // Five digits reach 99999, which the 16-bit cast would wrap: 70000 would become port 4464. Zero
  // marks the overflow for ValidaEndereco.
  d.porta = porta <= 65535 ? static_cast<quint16>(porta) : 0;
  return d;
}

// Writes one copy command per file, in list order. The files appear by name only, so the script
// works only when started in the label folder.
QByteArray TEtqSistema::MontaScript(const QStringList& arquivos, const QString& endereco) const {
  if (FOpcoes.dialeto == TEtqDialeto::Windows) {
    QByteArray out;
    const QString destino = AspasCmd(endereco);
    for (const QString& arquivo : arquivos) {
      EtqAcrescentaCp1252(out, QString(QStringLiteral("TYPE ") + arquivo + QStringLiteral(" > ") + destino));
      out.append("\r\n");
    }
    return out;
  }
  QString texto = QStringLiteral("#!/bin/sh\n");
  const QString destino = AspasSh(endereco);
  for (const QString& arquivo : arquivos)
    texto += QStringLiteral("cat ") + AspasSh(arquivo) + QStringLiteral(" > ") + destino + u'\n';
  return texto.toUtf8();
}

QString TEtqSistema::GravaScript(const QString& pasta, const QString& base,
                                 const QStringList& arquivos, const QString& endereco) const {
  const QString nome = NomeScript(base);
  const QString caminho = pasta + nome;
  EtqGravaArquivo(caminho, MontaScript(arquivos, endereco));
  // IniciaScript gives the file to /bin/sh and does not depend on this bit; it matters when the
  // script is started by its own name.
  if (FOpcoes.dialeto == TEtqDialeto::Posix)
    QFile::setPermissions(caminho, QFile::permissions(caminho) | QFileDevice::ExeOwner |
                                       QFileDevice::ExeUser);
  return nome;
}

void TEtqSistema::Envia(const QString& pasta, const QString& base, const QStringList& arquivos,
                        const QString& endereco) {
  // Here the label files must stay, because the detached script reads them after this call has
  // returned. With TEtqEnvio::Nenhum the script is written but not started.
  if (FOpcoes.envio != TEtqEnvio::Direto) {
    const QString script = GravaScript(pasta, base, arquivos, endereco);
    if (FOpcoes.envio == TEtqEnvio::Script) IniciaScript(pasta, script);
    return;
  }
  const auto remove = [&]() {
    for (const QString& arquivo : arquivos) QFile::remove(pasta + arquivo);
  };
  // The files are deleted whether or not the sending worked, since no script will read them later;
  // the rethrow keeps the original error for the caller.
  try {
    EnviaDireto(pasta, arquivos, endereco);
  } catch (...) {
    remove();
    throw;
  }
  remove();
}

// A device address is resolved against the label folder, as a script's redirection would be, and
// an absolute path stays as it is.
void TEtqSistema::EnviaDireto(const QString& pasta, const QStringList& arquivos,
                              const QString& endereco) {
  const TEtqDestino destino = Destino(endereco);
  if (destino.tipo == TEtqDestino::Fila) {
    ImprimeNaFila(pasta, destino, arquivos);
    return;
  }
  // All files are read before anything is sent, so an unreadable one stops the run before the
  // printer has received part of it.
  QByteArray bytes;
  for (const QString& arquivo : arquivos) {
    QFile f(pasta + arquivo);
    if (!f.open(QIODevice::ReadOnly))
      throw EEtiquetaErro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(pasta + arquivo), f.errorString()));
    bytes += f.readAll();
  }
  if (destino.tipo == TEtqDestino::Rede)
    EnviaRede(endereco, destino, bytes);
  else
    EscreveDispositivo(endereco, QDir(pasta).filePath(endereco), bytes);
}

void TEtqSistema::RemoveCorridasAntigas(const QString& pasta) const {
  // Matches a braced upper-case GUID, a dash, three digits and .TXT, so other files in the folder,
  // scripts included, are left alone.
  static const QRegularExpression arquivoDeCorrida(
      QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}-[0-9]{3}\\.TXT$"));
  // The day of grace protects files that a detached script may still be reading. Counting in UTC
  // keeps clock changes out of the comparison.
  const QDateTime limite = QDateTime::currentDateTimeUtc().addSecs(-kIdadeCorridaAntigaS);
  const QFileInfoList arquivos = QDir(pasta).entryInfoList(QDir::Files);
  for (const QFileInfo& arquivo : arquivos)
    if (arquivoDeCorrida.match(arquivo.fileName()).hasMatch() && arquivo.lastModified() < limite)
      QFile::remove(arquivo.absoluteFilePath());
}

QString TEtqSistema::NovoGuid() {
  // QUuid writes lower-case hex digits; without toUpper, label files named from this GUID would
  // not match the pattern in RemoveCorridasAntigas.
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void TEtqSistema::IniciaScript(const QString& pasta, const QString& script) {
  QProcess processo;
  if (FOpcoes.dialeto == TEtqDialeto::Windows) {
    const QString cmd = qEnvironmentVariable("ComSpec", QStringLiteral("cmd.exe"));
    processo.setProgram(cmd);
    processo.setArguments({QStringLiteral("/c"), script});
#ifdef Q_OS_WIN
    // Without this flag, a program that has no console would make a console window appear while
    // cmd.exe runs.
    processo.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
      args->flags |= CREATE_NO_WINDOW;
    });
#endif
  } else {
    processo.setProgram(QStringLiteral("/bin/sh"));
    processo.setArguments({script});
  }
  // The script is passed without its folder, so this line is what lets the interpreter find it,
  // and the script find the label files.
  processo.setWorkingDirectory(pasta);
  processo.setStandardInputFile(QProcess::nullDevice());
  processo.setStandardOutputFile(QProcess::nullDevice());
  processo.setStandardErrorFile(QProcess::nullDevice());
  // Success means only that the interpreter started. It runs detached, with its output discarded,
  // so a copy that fails inside the script is not seen here.
  if (!processo.startDetached())
    throw EEtiquetaErro(QStringLiteral("Não foi possível iniciar %1: %2")
                            .arg(QDir::toNativeSeparators(pasta + script), processo.errorString()));
}

void TEtqSistema::Aguarda(int ms) {
  // With TEtqEnvio::Nenhum nothing was started, so there is nothing to give time to.
  if (FOpcoes.envio != TEtqEnvio::Nenhum) QThread::msleep(static_cast<unsigned long>(ms));
}

// Replaces an existing file of the same name. On failure it throws, and a partly written file may
// remain.
void EtqGravaArquivo(const QString& caminho, const QByteArray& bytes) {
  QFile arquivo(caminho);
  const auto falha = [&]() {
    return EEtiquetaErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                             .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
  };
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw falha();
  // QFile buffers, so a full disk may show up only at the flush and not in the count from write.
  if (arquivo.write(bytes) != bytes.size() || !arquivo.flush()) throw falha();
  arquivo.close();
  // close returns nothing, so an error raised while closing can be seen only by asking afterwards.
  if (arquivo.error() != QFileDevice::NoError) throw falha();
}
