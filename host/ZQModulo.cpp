/*
 * Opens the module library with dlopen, finds its three entry points by name and passes the host's
 * requests to them. Carregar must succeed first: before it, and after Descarregar, the queries
 * return an empty list, an empty text or null.
 */
#include "ZQModulo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

TZQModulo::TZQModulo(QString path) : FPath(path.isEmpty() ? CaminhoPadrao() : std::move(path)) {}

TZQModulo::~TZQModulo() { Descarregar(); }

// Beside the executable in the build tree; in the library folder of an installed program.
QString TZQModulo::CaminhoPadrao() {
  const QDir bin(QCoreApplication::applicationDirPath());
  const QString name = QStringLiteral("libZQPkgCadastros.so");
  if (QFile::exists(bin.filePath(name))) return bin.filePath(name);
  // Returned without checking that the file exists; a missing library shows up as an error in
  // Carregar.
  return QDir::cleanPath(bin.filePath(QStringLiteral(ZQ_MODULO_RELATIVO "/") + name));
}

bool TZQModulo::Carregar(QString* error) {
  if (Carregado()) return true;
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the module's symbols from resolving those of libraries loaded later.
  FHandle = dlopen(QFile::encodeName(FPath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    if (error) *error = QStringLiteral("Não foi possível carregar o módulo de cadastros: %1").arg(QString::fromLocal8Bit(dlerror()));
    return false;
  }
  FCatalogo = reinterpret_cast<decltype(FCatalogo)>(dlsym(FHandle, "ZQPkgCadastros_Catalogo"));
  FNomeSubsistema = reinterpret_cast<decltype(FNomeSubsistema)>(dlsym(FHandle, "ZQPkgCadastros_NomeSubsistema"));
  FCriaTela = reinterpret_cast<decltype(FCriaTela)>(dlsym(FHandle, "ZQPkgCadastros_CriaTela"));
  if (!FCatalogo || !FNomeSubsistema || !FCriaTela) {
    if (error) *error = QStringLiteral("O arquivo \"%1\" não é um módulo de cadastros válido.").arg(FPath);
    // Also drops the entry points that were found, so Carregado() cannot be true for a partial
    // load.
    Descarregar();
    return false;
  }
  return true;
}

void TZQModulo::Descarregar() {
  FCatalogo = nullptr;
  FNomeSubsistema = nullptr;
  FCriaTela = nullptr;
  if (FHandle) dlclose(FHandle);
  FHandle = nullptr;
}

QList<TZQClasseCatalogo> TZQModulo::Catalogo() const {
  QList<TZQClasseCatalogo> list;
  if (!FCatalogo) return list;
  int n = 0;
  const TZQClasseCatalogo* rows = FCatalogo(&n);
  for (int i = 0; i < n; ++i) list << rows[i];
  return list;
}

QString TZQModulo::NomeSubsistema(int subsistema) const {
  return FNomeSubsistema ? QString::fromUtf8(FNomeSubsistema(subsistema)) : QString();
}

QWidget* TZQModulo::CriaTela(const QString& classe, QWidget* owner) const {
  return FCriaTela ? FCriaTela(classe.toLatin1().constData(), owner) : nullptr;
}
