#include "ZQModulo.h"

#include <QCoreApplication>
#include <QDir>

TZQModulo::TZQModulo(QString path) : FLib(path.isEmpty() ? CaminhoPadrao() : path) {}

TZQModulo::~TZQModulo() { Descarregar(); }

QString TZQModulo::CaminhoPadrao() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libZQPkgCadastros.so"));
}

bool TZQModulo::Carregar(QString* error) {
  if (Carregado()) return true;
  if (!FLib.load()) {
    if (error) *error = QStringLiteral("Não foi possível carregar o módulo de cadastros: %1").arg(FLib.errorString());
    return false;
  }
  FCatalogo = reinterpret_cast<decltype(FCatalogo)>(FLib.resolve("ZQPkgCadastros_Catalogo"));
  FNomeSubsistema = reinterpret_cast<decltype(FNomeSubsistema)>(FLib.resolve("ZQPkgCadastros_NomeSubsistema"));
  FCriaTela = reinterpret_cast<decltype(FCriaTela)>(FLib.resolve("ZQPkgCadastros_CriaTela"));
  if (!FCatalogo || !FNomeSubsistema || !FCriaTela) {
    if (error) *error = QStringLiteral("O arquivo \"%1\" não é um módulo de cadastros válido.").arg(FLib.fileName());
    Descarregar();
    return false;
  }
  return true;
}

void TZQModulo::Descarregar() {
  FCatalogo = nullptr;
  FNomeSubsistema = nullptr;
  FCriaTela = nullptr;
  if (FLib.isLoaded()) FLib.unload();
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
