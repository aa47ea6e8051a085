// zqestoque: stock maintenance on the inventory engine's own operations.
//   zqestoque reprocess --db TARGET --year Y --month M [--substock S] [--product P]
//       rebuilds balances, average costs and summaries of the competence: everything, one
//       sub-stock, one product everywhere, or one product in one sub-stock
//   zqestoque sweep-unconfirmed --db TARGET
//       reverses every movement that still has unconfirmed items
// TARGET is a file (embedded) or host[/port]:path (server; credentials from ZQ_DB_USER /
// ZQ_DB_PASSWORD or a prompt). Exit code 0 on success, 1 on failure, 2 on wrong usage.

#include "forms/ZQDialogs.h"
#include "tools/ZQToolSupport.h"
#include "inventory/uModeloFormMateriais.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProgressBar>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <unistd.h>

using namespace zq;

namespace {

const QString kConn = QStringLiteral("zqestoque");

int usage(const QString& motivo = {}) {
  if (!motivo.isEmpty()) tools::PrintError(motivo);
  tools::PrintError(QStringLiteral(
      "uso: zqestoque reprocess --db ALVO --year ANO --month MES [--substock SUBESTOQUE] [--product PRODUTO]\n"
      "     zqestoque sweep-unconfirmed --db ALVO\n"
      "ALVO: caminho de um arquivo (embarcado) ou servidor[/porta]:caminho"));
  return 2;
}

// Messages of the engine go to the terminal; questions take their default answer.
class DialogosDoTerminal : public Dialogs {
 public:
  DlgButton Show(QWidget*, const DlgMessage& m) override {
    tools::PrintError(QString(m.text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    ++mensagens;
    return m.defaultButton == DlgButton::None ? m.buttons.value(0, DlgButton::Ok) : m.defaultButton;
  }
  int mensagens = 0;
};

// A progress bar on stderr driven by the engine's gauges.
class Progresso {
 public:
  Progresso(QProgressBar* subestoques, QProgressBar* produtos) : FSub(subestoques), FProd(produtos) {
    FAtivo = isatty(STDERR_FILENO);
    if (!FAtivo) return;
    for (QProgressBar* g : {FSub, FProd})
      if (g) QObject::connect(g, &QProgressBar::valueChanged, [this] { desenha(); });
  }
  ~Progresso() {
    if (FAtivo && FDesenhou) std::cerr << std::endl;
  }

 private:
  static double fracao(const QProgressBar* g) {
    if (!g || g->maximum() <= g->minimum()) return 1.0;
    return double(g->value() - g->minimum() + 1) / double(g->maximum() - g->minimum() + 1);
  }
  void desenha() {
    const int nSub = FSub ? FSub->maximum() : 1;
    const int iSub = FSub ? FSub->value() - FSub->minimum() : 0;
    const double total = FSub ? (iSub + fracao(FProd)) / nSub : fracao(FProd);
    const int largura = 40, cheio = static_cast<int>(total * largura);
    QString linha = QStringLiteral("\r[") + QString(cheio, QLatin1Char('#')) + QString(largura - cheio, QLatin1Char(' ')) +
                    QStringLiteral("] %1%").arg(static_cast<int>(total * 100), 3);
    if (FSub) linha += QStringLiteral("  subestoque %1/%2").arg(iSub + 1).arg(nSub);
    if (FProd) linha += QStringLiteral("  produto %1/%2").arg(FProd->value()).arg(FProd->maximum());
    std::cerr << linha.toStdString() << std::flush;
    FDesenhou = true;
  }
  QProgressBar* FSub;
  QProgressBar* FProd;
  bool FAtivo = false;
  bool FDesenhou = false;
};

bool inteiro(const QString& texto, int minimo, int maximo, int* valor) {
  bool ok = false;
  *valor = texto.toInt(&ok);
  return ok && *valor >= minimo && *valor <= maximo;
}

int reprocessa(TfrmModeloFormMateriais& est, const QHash<QString, QString>& opcoes) {
  int ano = 0, mes = 0, subestoque = 0, produto = 0;
  if (!inteiro(opcoes.value(QStringLiteral("--year")), 1900, 9999, &ano))
    return usage(QStringLiteral("Informe o ano da competência (--year) entre 1900 e 9999."));
  if (!inteiro(opcoes.value(QStringLiteral("--month")), 1, 12, &mes))
    return usage(QStringLiteral("Informe o mês da competência (--month) entre 1 e 12."));
  if (opcoes.contains(QStringLiteral("--substock")) &&
      (!inteiro(opcoes.value(QStringLiteral("--substock")), 1, INT_MAX, &subestoque) ||
       !est.ResultIsEmpty(QStringLiteral("SELECT 1 FROM ESTSUBESTOQUE WHERE CODIGO = %d"), {subestoque}).ComLinhas())) {
    tools::PrintError(QStringLiteral("Subestoque %1 não cadastrado.").arg(opcoes.value(QStringLiteral("--substock"))));
    return 1;
  }
  if (opcoes.contains(QStringLiteral("--product")) &&
      (!inteiro(opcoes.value(QStringLiteral("--product")), 1, INT_MAX, &produto) ||
       !est.ResultIsEmpty(QStringLiteral("SELECT 1 FROM PRODUTOS WHERE CODIGO = %d"), {produto}).ComLinhas())) {
    tools::PrintError(QStringLiteral("Produto %1 não cadastrado.").arg(opcoes.value(QStringLiteral("--product"))));
    return 1;
  }
  if (est.GloGetConfZQMateriais().ControlaCodigoBarras) {
    tools::PrintError(QStringLiteral("O estoque é controlado por código de barras: não há saldos a reprocessar."));
    return 1;
  }

  QElapsedTimer relogio;
  relogio.start();
  QProgressBar gaugeSub, gaugeProd;
  bool ok = false;
  {
    if (produto > 0 && subestoque > 0) {
      ok = est.ReprocessaEstoque(produto, subestoque, ano, mes, true, false);
    } else if (produto > 0) {
      ok = est.ReprocessaEstoque(produto, QDate(ano, mes, 1));
    } else if (subestoque > 0) {
      Progresso p(nullptr, &gaugeProd);
      ok = est.ReprocessaEstoque(subestoque, ano, mes, &gaugeProd);
    } else {
      Progresso p(&gaugeSub, &gaugeProd);
      ok = est.ReprocessaEstoque(ano, mes, &gaugeSub, &gaugeProd);
    }
  }
  if (!ok) {
    tools::PrintError(QStringLiteral("O reprocessamento de %1/%2 falhou: %3")
                          .arg(mes, 2, 10, QLatin1Char('0'))
                          .arg(ano)
                          .arg(est.LastError().isEmpty() ? QStringLiteral("erro no banco de dados") : est.LastError()));
    return 1;
  }
  QString filtro = QStringLiteral("ANO = %1 AND MES = %2").arg(ano).arg(mes);
  if (subestoque > 0) filtro += QStringLiteral(" AND CODSUBESTOQUE = %1").arg(subestoque);
  if (produto > 0) filtro += QStringLiteral(" AND CODPRODUTO = %1").arg(produto);
  const int saldos = est.ResultValue(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE ") + filtro, {},
                                     QMetaType::Int).toInt();
  const int itens = est.ResultValue(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE COMPETENCIA_ANO = %d "
                                                   "AND COMPETENCIA_MES = %d"),
                                    {ano, mes}, QMetaType::Int).toInt();
  tools::PrintLine(QStringLiteral("Competência %1/%2 reprocessada em %3 s: %4 saldos gravados, %5 itens no mês.")
                       .arg(mes, 2, 10, QLatin1Char('0'))
                       .arg(ano)
                       .arg(QString::number(relogio.elapsed() / 1000.0, 'f', 1))
                       .arg(saldos)
                       .arg(itens));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString comando = args[0];
  QHash<QString, QString> opcoes;
  for (int i = 1; i < args.size(); i += 2) {
    if (!args[i].startsWith(QStringLiteral("--")) || i + 1 >= args.size())
      return usage(QStringLiteral("Opção inválida: %1").arg(args[i]));
    opcoes.insert(args[i], args[i + 1]);
  }
  static const QStringList conhecidas{QStringLiteral("--db"), QStringLiteral("--year"), QStringLiteral("--month"),
                                      QStringLiteral("--substock"), QStringLiteral("--product")};
  for (auto it = opcoes.cbegin(); it != opcoes.cend(); ++it)
    if (!conhecidas.contains(it.key())) return usage(QStringLiteral("Opção desconhecida: %1").arg(it.key()));
  if (comando != QLatin1String("reprocess") && comando != QLatin1String("sweep-unconfirmed"))
    return usage(QStringLiteral("Comando desconhecido: %1").arg(comando));
  if (!opcoes.contains(QStringLiteral("--db"))) return usage(QStringLiteral("Informe o banco de dados (--db)."));
  if (comando == QLatin1String("sweep-unconfirmed") && opcoes.size() != 1)
    return usage(QStringLiteral("sweep-unconfirmed aceita apenas --db."));

  if (!tools::OpenTarget(opcoes.value(QStringLiteral("--db")), kConn)) return 1;
  int rc = 0;
  {
    TZQConexaoPadrao host(kConn);
    SetHost(&host);
    DialogosDoTerminal dialogos;
    SetDialogs(&dialogos);
    {
      TfrmModeloFormMateriais est;
      if (comando == QLatin1String("reprocess")) {
        rc = reprocessa(est, opcoes);
      } else {
        const int excluidos = est.ExcluiDoEstoqueRegistrosNaoConfirmados();
        tools::PrintLine(QStringLiteral("%1 movimento(s) não confirmado(s) excluído(s); %2 recusado(s).")
                             .arg(excluidos)
                             .arg(dialogos.mensagens));
      }
    }
    SetDialogs(nullptr);
    SetHost(nullptr);
  }
  CloseDatabase(kConn);
  return rc;
}
