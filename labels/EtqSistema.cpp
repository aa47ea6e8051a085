#include "EtqSistema.h"

#include "EtqCp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUuid>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

EEtiquetaErro::EEtiquetaErro(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem) {}

namespace {

bool EhControle(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Characters cmd.exe acts on inside a batch line, even after a redirection.
bool EhEspecialCmd(char16_t c) {
  return c == u'"' || c == u'%' || c == u'!' || c == u'&' || c == u'|' || c == u'<' ||
         c == u'>' || c == u'^';
}

// cmd.exe splits words at these; an address holding one is written between quotes.
bool SeparaPalavraCmd(char16_t c) { return c == u' ' || c == u',' || c == u';' || c == u'='; }

QString AspasCmd(const QString& endereco) {
  for (const QChar c : endereco)
    if (SeparaPalavraCmd(c.unicode())) return u'"' + endereco + u'"';
  return endereco;
}

// One shell word: between single quotes, a quote inside closed, escaped and reopened.
QString AspasSh(const QString& texto) {
  QString r = QStringLiteral("'");
  for (const QChar c : texto) {
    if (c == u'\'')
      r += QStringLiteral("'\\''");
    else
      r += c;
  }
  return r + u'\'';
}

QString DescreveCaractere(char32_t cp) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QChar(u'0')).toUpper();
}

}  // namespace

TEtqSistema::TEtqSistema() = default;

TEtqSistema::TEtqSistema(TEtqOpcoes opcoes) : FOpcoes(std::move(opcoes)) {}

TEtqSistema::~TEtqSistema() = default;

QString TEtqSistema::PastaEtiquetas() const {
  const QString pasta = FOpcoes.pasta.isEmpty() ? PastaExecutavel() + QStringLiteral("/label")
                                                : QDir::fromNativeSeparators(FOpcoes.pasta);
  QString absoluta = QFileInfo(pasta).absoluteFilePath();
  if (!absoluta.endsWith(u'/')) absoluta += u'/';
  return absoluta;
}

QString TEtqSistema::PastaExecutavel() const {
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

QString TEtqSistema::ValidaEndereco(const QString& endereco) const {
  if (endereco.trimmed().isEmpty())
    return QStringLiteral("Endereço da etiquetadora não configurado.");
  for (qsizetype i = 0; i < endereco.size(); ++i) {
    const char16_t c = endereco[i].unicode();
    if (EhControle(c))
      return QStringLiteral(
                 "Endereço da etiquetadora inválido: contém caractere de controle ou quebra de "
                 "linha (%1).")
          .arg(DescreveCaractere(c));
    if (FOpcoes.dialeto == TEtqDialeto::Windows && EhEspecialCmd(c))
      return QStringLiteral("Endereço da etiquetadora inválido: o caractere %1 não é aceito.")
          .arg(QChar(c));
  }
  if (FOpcoes.dialeto == TEtqDialeto::Windows) {
    if (const char32_t cp = EtqForaDoCp1252(endereco))
      return QStringLiteral(
                 "Endereço da etiquetadora inválido: o caractere %1 não existe na página de "
                 "código Windows-1252.")
          .arg(DescreveCaractere(cp));
  }
  return {};
}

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
  if (FOpcoes.dialeto == TEtqDialeto::Posix)
    QFile::setPermissions(caminho, QFile::permissions(caminho) | QFileDevice::ExeOwner |
                                       QFileDevice::ExeUser);
  return nome;
}

QString TEtqSistema::NovoGuid() {
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void TEtqSistema::IniciaScript(const QString& pasta, const QString& script) {
  if (!FOpcoes.envia) return;
  QProcess processo;
  if (FOpcoes.dialeto == TEtqDialeto::Windows) {
    const QString cmd = qEnvironmentVariable("ComSpec", QStringLiteral("cmd.exe"));
    processo.setProgram(cmd);
    processo.setArguments({QStringLiteral("/c"), script});
#ifdef Q_OS_WIN
    processo.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
      args->flags |= CREATE_NO_WINDOW;
    });
#endif
  } else {
    processo.setProgram(QStringLiteral("/bin/sh"));
    processo.setArguments({script});
  }
  processo.setWorkingDirectory(pasta);
  processo.setStandardInputFile(QProcess::nullDevice());
  processo.setStandardOutputFile(QProcess::nullDevice());
  processo.setStandardErrorFile(QProcess::nullDevice());
  if (!processo.startDetached())
    throw EEtiquetaErro(QStringLiteral("Não foi possível iniciar %1: %2")
                            .arg(QDir::toNativeSeparators(pasta + script), processo.errorString()));
}

void TEtqSistema::Aguarda(int ms) {
  if (FOpcoes.envia) QThread::msleep(static_cast<unsigned long>(ms));
}

void EtqGravaArquivo(const QString& caminho, const QByteArray& bytes) {
  QFile arquivo(caminho);
  const auto falha = [&]() {
    return EEtiquetaErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                             .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
  };
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw falha();
  if (arquivo.write(bytes) != bytes.size() || !arquivo.flush()) throw falha();
  arquivo.close();
  if (arquivo.error() != QFileDevice::NoError) throw falha();
}
