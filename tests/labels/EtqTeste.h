#pragma once
// What the label tests share: a system side that records what would be started, file
// readers, and the expected bytes of a label file worked out from row and column.

#include "labels/EstGeraEtiquetas.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace etqteste {

inline const QString kGuid = QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}");

// Writes for real; records each start (with the script's bytes at that moment) and wait.
class TSistemaGravador : public TEtqSistema {
 public:
  explicit TSistemaGravador(const QString& pasta, TEtqDialeto dialeto = TEtqDialeto::Posix)
      : TEtqSistema(TEtqOpcoes{pasta, TEtqEnvio::Script, dialeto}) {}
  QString NovoGuid() override { return kGuid; }
  void IniciaScript(const QString& pasta, const QString& script) override {
    eventos << QStringLiteral("inicia ") + script;
    QFile f(pasta + script);
    scripts << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>"));
  }
  void Aguarda(int ms) override { eventos << QStringLiteral("aguarda %1").arg(ms); }

  QStringList eventos;
  QList<QByteArray> scripts;
};

inline QByteArray Le(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

inline QStringList Ordena(QStringList nomes) {
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// Files and folders in pasta, sorted.
inline QStringList Arquivos(const QString& pasta) {
  return Ordena(QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot));
}

inline QByteArray Cabecalho() {
  return ";125 tamanho etiqueta\r\n"
         ";24 tamanho do espaco\r\n"
         ";144 a posicao a cada linha\r\n"
         "Q125,024\r\n"
         "q831\r\n"
         "rN\r\n"
         "S2\r\n"
         "D7\r\n"
         "ZT\r\n"
         "JB\r\n"
         "OD\r\n"
         "N\r\n";
}

// Line `linha` (0 to 5) of label k of a run, from its file, row and column.
inline QByteArray LinhaEsperada(int cliente, int k, int linha, const QByteArray& dado) {
  const int arquivo = k / 24;
  const int noArquivo = k % 24;
  const int x = 64 + 255 * (noArquivo % 3);
  const int linhaBase = 144 * (noArquivo / 3);
  const int y = (arquivo > 0 && cliente == 0) ? 7 + 13 * linha + linhaBase : 12 * linha + linhaBase;
  const QByteArray comando = linha < 5 ? QByteArray("A%1,%2,0,1,1,1,N,\"") : QByteArray("B%1,%2,0,1,2,6,20,B,\"");
  return QString::fromLatin1(comando).arg(x).arg(y).toLatin1() + dado + "\"\r\n";
}

// Label k of the numbered runs: fields "PRODUTO k", "APRES k", ... and barcode 1000 + k.
inline void AdicionaNumerada(TEstGeraEtiquetas& g, int k) {
  const QString n = QString::number(k);
  g.AdicionaEtiqueta(QStringLiteral("produto ") + n, QStringLiteral("apres ") + n,
                     QStringLiteral("fracionador ") + n, QStringLiteral("lote ") + n,
                     QStringLiteral("fabricante ") + n, 1000 + k);
}

inline QByteArray ArquivoNumerado(int cliente, int primeira, int ultima) {
  static const char* const prefixos[5] = {"PRODUTO ", "APRES ", "FRACIONADOR ", "LOTE ", "FABRICANTE "};
  QByteArray r = Cabecalho();
  for (int k = primeira; k <= ultima; ++k) {
    for (int l = 0; l < 5; ++l)
      r += LinhaEsperada(cliente, k, l, QByteArray(prefixos[l]) + QByteArray::number(k));
    r += LinhaEsperada(cliente, k, 5, QByteArray::number(1000 + k));
  }
  return r + "P1\r\n";
}

inline QString NomeArquivo(int n) {
  return kGuid + QStringLiteral("-%1.TXT").arg(n, 3, 10, QChar(u'0'));
}

}  // namespace etqteste
