/*
 * Turns user requests about requisitions into SQL templates run through the engine FMotor, and
 * turns the rows back into answers. Checks on irregular products read the lines through linhas,
 * and the public methods differ in how they reduce that list. Serving moves links from 'F' to 'T':
 * loading or linking creates them unconfirmed, confirming flips them, and the lines and the status
 * are then recomputed from the confirmed links. That order matters, because atualizaStatus judges
 * irregular lines and so has to run after atualizaLinhas. Writing bodies run inside executa, which
 * tells a failure nobody has told yet, and steps that belong together share a Transacao that takes
 * effect only on Commit.
 */
#include "EstRequisicoes.h"

#include "EstMotor.h"
#include "data/ZQSql.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {

// ---- Irregular products and their justification ---------------------------------------
const QString kLinhas = QStringLiteral(
    "SELECT CD_PRODUTO, QT_REQUISICAO, FL_ATENDIDO, FL_IRREGULAR FROM PP_EST_REQUISICAO_LINHAS(%d, %d, %d, %d, %d, 'T')");
const QString kMotivos = QStringLiteral("SELECT COUNT(*) FROM EST_REQUISICAO_MOTIVO WHERE CONTROL = %d AND CD_PRODUTO = %d");
const QString kMotivosDaRequisicao =
    QStringLiteral("SELECT DISTINCT CD_PRODUTO FROM EST_REQUISICAO_MOTIVO WHERE CONTROL = %d");
const QString kExcluiMotivos = QStringLiteral("DELETE FROM EST_REQUISICAO_MOTIVO WHERE CONTROL = %d");

// ---- Status ---------------------------------------------------------------------------
// A link serves only while its item is in a movement: links have no foreign key to the
// items (a restore puts the same codes back), so one whose item left the movement is dead.
const QString kAtendida = QStringLiteral(
    "SELECT COUNT(*) FROM EST_REQUISICAO_ITEM_ATENDIDO A WHERE A.REG_CONFIRMADO = 'T' AND A.CONTROL = %d "
    "AND EXISTS (SELECT 1 FROM ESTMOVIQUANTIDADE I WHERE I.CODIGO = A.CD_ESTMOVIQUANTIDADE)");
const QString kStatus = QStringLiteral("UPDATE EST_REQUISICAO SET STATUS = '%s' WHERE CONTROL = %d");

// ---- Serving --------------------------------------------------------------------------
const QString kRequisicaoExiste = QStringLiteral("SELECT 1 FROM EST_REQUISICAO WHERE CONTROL = %d");
const QString kSubestoqueExiste = QStringLiteral("SELECT 1 FROM ESTSUBESTOQUE WHERE CODIGO = %d");
const QString kTipoDoMovimento = QStringLiteral("SELECT TIPO_OPERACAO FROM ESTMOVICONTROL WHERE NUMERO = %d");
// The fourth placeholder has no quotes because the caller fills it with QuotedStr, which supplies
// them; the date and the 'T'/'F' flag get theirs from the template.
const QString kCarrega =
    QStringLiteral("SELECT QT_ITENS FROM PP_EST_CARREGA_REQUISICAO(%d, %d, %d, %s, '%s', '%s')");
// A link is born 'F'. Until it is confirmed it counts neither for the status nor for QT_ATENDIDO,
// though kAcimaDoRequisitado already adds its quantity.
const QString kGravaVinculo = QStringLiteral(
    "INSERT INTO EST_REQUISICAO_ITEM_ATENDIDO (CONTROL, CD_PRODUTO, CD_ESTMOVIQUANTIDADE, REG_CONFIRMADO) "
    "VALUES (%d, %d, %d, 'F')");
// Lines whose links (confirmed or about to be) carry more than the line asks.
const QString kAcimaDoRequisitado = QStringLiteral(
    "SELECT A.CD_PRODUTO, R.QT_REQUISICAO, SUM(I.QUANTIDADE) FROM EST_REQUISICAO_ITEM_ATENDIDO A "
    "INNER JOIN ESTMOVIQUANTIDADE I ON (I.CODIGO = A.CD_ESTMOVIQUANTIDADE) "
    "INNER JOIN EST_REQUISICAO_ITEM R ON (R.CONTROL = A.CONTROL AND R.CD_PRODUTO = A.CD_PRODUTO) "
    "WHERE A.CONTROL = %d GROUP BY A.CD_PRODUTO, R.QT_REQUISICAO HAVING SUM(I.QUANTIDADE) > R.QT_REQUISICAO "
    "ORDER BY A.CD_PRODUTO");
// Must run before kConfirma, which does not look at the items and would turn a link to a missing
// item into 'T'.
const QString kLinksMortos = QStringLiteral(
    "DELETE FROM EST_REQUISICAO_ITEM_ATENDIDO A WHERE A.REG_CONFIRMADO = 'F' AND A.CONTROL = %d "
    "AND NOT EXISTS (SELECT 1 FROM ESTMOVIQUANTIDADE I WHERE I.CODIGO = A.CD_ESTMOVIQUANTIDADE)");
const QString kConfirma = QStringLiteral(
    "UPDATE EST_REQUISICAO_ITEM_ATENDIDO SET REG_CONFIRMADO = 'T' WHERE REG_CONFIRMADO = 'F' AND CONTROL = %d");
// One confirmed link is enough for 'T', whatever the quantity: a line asking 10 with confirmed
// items of 4 and 3 gets STATUS 'T' and QT_ATENDIDO 7.
const QString kLinhasAtendidas = QStringLiteral(
    "UPDATE EST_REQUISICAO_ITEM R SET STATUS = 'T', QT_ATENDIDO = (SELECT COALESCE(SUM(I.QUANTIDADE), 0) "
    "FROM EST_REQUISICAO_ITEM_ATENDIDO A INNER JOIN ESTMOVIQUANTIDADE I ON (I.CODIGO = A.CD_ESTMOVIQUANTIDADE) "
    "WHERE A.CONTROL = R.CONTROL AND A.CD_PRODUTO = R.CD_PRODUTO AND A.REG_CONFIRMADO = 'T') "
    "WHERE R.CONTROL = %d AND EXISTS (SELECT 1 FROM EST_REQUISICAO_ITEM_ATENDIDO A INNER JOIN ESTMOVIQUANTIDADE I "
    "ON (I.CODIGO = A.CD_ESTMOVIQUANTIDADE) WHERE A.CONTROL = R.CONTROL AND A.CD_PRODUTO = R.CD_PRODUTO "
    "AND A.REG_CONFIRMADO = 'T')");
// The complement of kLinhasAtendidas, with the same join under NOT EXISTS: a line changed by one
// is not matched by the other. Lines already at 'F' and 0 are not rewritten.
const QString kLinhasNaoAtendidas = QStringLiteral(
    "UPDATE EST_REQUISICAO_ITEM R SET STATUS = 'F', QT_ATENDIDO = 0 WHERE R.CONTROL = %d AND "
    "(R.STATUS <> 'F' OR R.QT_ATENDIDO <> 0) AND NOT EXISTS (SELECT 1 FROM EST_REQUISICAO_ITEM_ATENDIDO A "
    "INNER JOIN ESTMOVIQUANTIDADE I ON (I.CODIGO = A.CD_ESTMOVIQUANTIDADE) WHERE A.CONTROL = R.CONTROL "
    "AND A.CD_PRODUTO = R.CD_PRODUTO AND A.REG_CONFIRMADO = 'T')");
// Removes links only; the movement items they point to stay, and kExcluiItem is what deletes
// those.
const QString kExcluiNaoConfirmados =
    QStringLiteral("DELETE FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE REG_CONFIRMADO = 'F' AND CONTROL = %d");
const QString kRequisicaoDoItem = QStringLiteral(
    "SELECT CONTROL FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE REG_CONFIRMADO = 'T' AND CD_ESTMOVIQUANTIDADE = %d");
const QString kExcluiConfirmado = QStringLiteral(
    "DELETE FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE REG_CONFIRMADO = 'T' AND CD_ESTMOVIQUANTIDADE = %d");
// Gives the requisitions to refresh after kExcluiConfirmadosDoMovimento. Both select the confirmed
// links of one movement, so a change in the condition of one has to be made in the other.
const QString kRequisicoesDoMovimento = QStringLiteral(
    "SELECT DISTINCT A.CONTROL FROM EST_REQUISICAO_ITEM_ATENDIDO A INNER JOIN ESTMOVIQUANTIDADE I ON "
    "(I.CODIGO = A.CD_ESTMOVIQUANTIDADE) WHERE A.REG_CONFIRMADO = 'T' AND I.CONTROL = %d");
const QString kExcluiConfirmadosDoMovimento = QStringLiteral(
    "DELETE FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE REG_CONFIRMADO = 'T' AND CD_ESTMOVIQUANTIDADE IN "
    "(SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d)");
// Does not filter on REG_CONFIRMADO, so a movement that is loaded but not confirmed also finds its
// requisition. With several linked items, the lowest item code decides.
const QString kRequisicaoDoMovimento = QStringLiteral(
    "SELECT FIRST 1 A.CONTROL FROM EST_REQUISICAO_ITEM_ATENDIDO A INNER JOIN ESTMOVIQUANTIDADE I ON "
    "(I.CODIGO = A.CD_ESTMOVIQUANTIDADE) WHERE I.CONTROL = %d ORDER BY I.CODIGO");
// Leaves the links alone, so a later atualizaLinhas fills the lines again from the confirmed links
// that still exist.
const QString kZeraAtendido =
    QStringLiteral("UPDATE EST_REQUISICAO_ITEM SET QT_ATENDIDO = 0, STATUS = 'F' WHERE CONTROL = %d");
// Counts unconfirmed links too, unlike kAtendida, so a movement counts as serving from the moment
// it is loaded.
const QString kAtendimentoDoMovimento = QStringLiteral(
    "SELECT COUNT(*) FROM EST_REQUISICAO_ITEM_ATENDIDO A INNER JOIN ESTMOVIQUANTIDADE I ON "
    "(I.CODIGO = A.CD_ESTMOVIQUANTIDADE) WHERE I.CONTROL = %d");
// The unconfirmed loading: links with the unconfirmed item each points to (when it exists),
// and whether a reprocessing counted the item (it wrote the item's balance before, which the
// loading leaves NULL).
const QString kNaoConfirmados = QStringLiteral(
    "SELECT A.CD_ESTMOVIQUANTIDADE, I.CONTROL, I.PRODUTO, I.SUB_ESTOQUE_ORIGEN, I.COMPETENCIA_ANO, "
    "I.COMPETENCIA_MES, IIF(I.ESTOQUE_ANTES IS NULL, 0, 1) "
    "FROM EST_REQUISICAO_ITEM_ATENDIDO A LEFT JOIN ESTMOVIQUANTIDADE I ON "
    "(I.CODIGO = A.CD_ESTMOVIQUANTIDADE AND I.REG_CONFIRMADO <> 'T') WHERE A.CONTROL = %d AND A.REG_CONFIRMADO = 'F'");
const QString kExcluiItem = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CODIGO = %d");
const QString kItensDoMovimento = QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d");

const QString kMedicamentoNaoPadronizado = QStringLiteral(
    "SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = %d AND PADRONIZADO = 'F' AND TIPOBRAS = 'MED'");

const QString kMsgSemSubestoque = QStringLiteral(
    "O usuário conectado não tem subestoque definido: não é possível atender a requisição.");

QString quantidade(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', 12); }

}  // namespace

void TEstRequisicoes::informa(const QString& texto) { FMotor.Informa(texto); }

// Has to be called right after the failed statement, since it takes the reason from LastError,
// which a later statement may replace. Callers return its result as the answer of the check that
// could not run.
bool TEstRequisicoes::recusa(const QString& oque) { return FMotor.recusa(oque, FMotor.LastError()); }

// Compares the engine's message counter before and after the body. If the body fails with FAvisos
// still at 3, the general message is given; if it went from 3 to 4, the body has already explained
// itself and a second message would only repeat the failure.
bool TEstRequisicoes::executa(const QString& acao, const std::function<bool()>& corpo) {
  const int avisos = FMotor.FAvisos;
  const bool ok = corpo();
  if (!ok && FMotor.FAvisos == avisos)
    informa(QStringLiteral("Não foi possível %1: %2").arg(acao, FMotor.LastError()));
  return ok;
}

// ---------------------------------------------------------------------------------------
// Irregular products and their justification

std::optional<QList<TEstRequisicoes::TLinha>> TEstRequisicoes::linhas(int requisicao, int produto) {
  // The month judged is that of this machine's clock, so the same requisition can change between
  // regular and irregular when the month turns, with no write to it.
  const QDate hoje = QDate::currentDate();
  zq::sql::Linhas l;
  if (!FMotor.seleciona(kLinhas, {requisicao, produto, FMotor.GetUserInfo().CodSubEstoque, hoje.year(), hoje.month()},
                        l)) {
    recusa(QStringLiteral("os produtos da requisição %1").arg(requisicao));
    return std::nullopt;
  }
  // Columns are taken by position and must follow the SELECT list of kLinhas. Only the text 'T'
  // gives true; a NULL or other text gives false.
  QList<TLinha> r;
  for (const QVariantList& v : l.rows)
    r.append({v[0].toInt(), v[1].toDouble(), v[2].toString() == QLatin1String("T"),
              v[3].toString() == QLatin1String("T")});
  return r;
}

// A product that is not in the requisition gives an empty list and is not irregular; only a failed
// read answers true without a line.
bool TEstRequisicoes::IsProdutoIrregularRequisicao(int Requisicao, int Produto) {
  const auto l = linhas(Requisicao, Produto);
  if (!l) return true;
  return !l->isEmpty() && l->first().irregular;
}

// A requisition without lines answers false here, while IsRequisicaoTodosItensIrregulares answers
// true for it.
bool TEstRequisicoes::IsRequisicaoComItensIrregulares(int Requisicao) {
  const auto l = linhas(Requisicao);
  if (!l) return true;
  return std::any_of(l->begin(), l->end(), [](const TLinha& x) { return x.irregular; });
}

// A single served line makes this false, because a served line is never irregular.
bool TEstRequisicoes::IsRequisicaoTodosItensIrregulares(int Requisicao) {
  const auto l = linhas(Requisicao);
  if (!l) return true;
  return std::all_of(l->begin(), l->end(), [](const TLinha& x) { return x.irregular; });
}

// Keeps a failed read (nullopt) apart from a list with no match, a difference
// IsRequisicaoTodosItensJustificados depends on.
std::optional<TZQIntList> TEstRequisicoes::produtos(int requisicao, bool irregulares) {
  const auto l = linhas(requisicao);
  if (!l) return std::nullopt;
  TZQIntList r;
  for (const TLinha& x : *l)
    if (x.irregular == irregulares) r.Add(x.produto);
  return r;
}

// Here a failed read and a requisition without irregular products both give an empty list; only
// the message already told by linhas sets them apart. Code that decides on the difference should
// use produtos.
TZQIntList TEstRequisicoes::GetProdutosIrregularesRequisicao(int Requisicao) {
  return produtos(Requisicao, true).value_or(TZQIntList());
}

// Served lines are in this list too, since regular means just not irregular.
TZQIntList TEstRequisicoes::GetProdutosRegularesRequisicao(int Requisicao) {
  return produtos(Requisicao, false).value_or(TZQIntList());
}

// Looks only for a reason row; whether the product is irregular at the moment plays no part.
bool TEstRequisicoes::IsProdutoJustificadoRequisicao(int Requisicao, int Produto) {
  bool ok = false;
  const int motivos = FMotor.ResultValue(kMotivos, {Requisicao, Produto}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("a justificativa do produto %1 da requisição %2").arg(Produto).arg(Requisicao));
  return motivos >= 1;
}

// Goes through produtos and not GetProdutosIrregularesRequisicao: there a failed read would look
// like no irregular products and the answer would become true.
bool TEstRequisicoes::IsRequisicaoTodosItensJustificados(int Requisicao) {
  const auto irregulares = produtos(Requisicao, true);
  if (!irregulares) return false;
  zq::sql::Linhas justificados;
  if (!FMotor.seleciona(kMotivosDaRequisicao, {Requisicao}, justificados))
    return recusa(QStringLiteral("as justificativas da requisição %1").arg(Requisicao));
  // Collects the justified products once, to avoid a query per product. With 5 and 9 irregular,
  // reasons for 5 alone give false, and reasons for 5, 9 and 12 give true, as extra ones do not
  // matter. Without irregular products the answer is true.
  QSet<int> comMotivo;
  for (const QVariantList& v : justificados.rows) comMotivo.insert(v[0].toInt());
  for (int produto : irregulares->Items())
    if (!comMotivo.contains(produto)) return false;
  return true;
}

bool TEstRequisicoes::ExcluiMensagensRequisicao(int Requisicao) {
  return executa(QStringLiteral("excluir as justificativas da requisição %1").arg(Requisicao),
                 [&] { return FMotor.ExecQuery(kExcluiMotivos, {Requisicao}); });
}

// ---------------------------------------------------------------------------------------
// Status

bool TEstRequisicoes::isRequisicaoAtendida(int Requisicao) {
  bool ok = false;
  // A failed query also converts to 0, so ok has to be tested before the count is trusted to mean
  // not served.
  const int confirmados = FMotor.ResultValue(kAtendida, {Requisicao}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("se a requisição %1 foi atendida").arg(Requisicao));
  return confirmados > 0;
}

// The plain body, without message wrapper or transaction, so that confirming, deleting and
// clearing can run it as a step of their own. Callers that change the lines do so first, because
// whether a line is irregular depends on whether it is served.
bool TEstRequisicoes::atualizaStatus(int requisicao) {
  bool ok = false;
  const bool atendida = FMotor.ResultValue(kAtendida, {requisicao}, QMetaType::Int, &ok).toInt() > 0;
  if (!ok) return recusa(QStringLiteral("se a requisição %1 foi atendida").arg(requisicao));
  const auto l = linhas(requisicao);
  if (!l) return false;
  const bool irregular = std::any_of(l->begin(), l->end(), [](const TLinha& x) { return x.irregular; });
  // The links are asked first: with no live confirmed link the status is 'F' even when lines are
  // irregular. Two confirmed links and one irregular line give 'P'; the same links without
  // irregular lines give 'T'.
  const QString status = !atendida ? QStringLiteral("F") : irregular ? QStringLiteral("P") : QStringLiteral("T");
  return FMotor.ExecQuery(kStatus, {status, requisicao});
}

bool TEstRequisicoes::SetaStatusRequisicao(int Requisicao) {
  return executa(QStringLiteral("gravar a situação da requisição %1").arg(Requisicao),
                 [&] { return atualizaStatus(Requisicao); });
}

// ---------------------------------------------------------------------------------------
// Serving

bool TEstRequisicoes::CarregaItensRequisicaoParaOMovimento(int Movimento, int Requisicao, bool CarregaTodos) {
  // Declared before anything else so that it lasts until the method returns. When the engine
  // refuses it, the method leaves before reading or writing.
  TEstMotor::TOperacaoLonga operacaoLonga(FMotor);
  if (operacaoLonga.Recusada()) return FMotor.recusaOcupado();
  return executa(QStringLiteral("carregar a requisição %1 no movimento %2").arg(Requisicao).arg(Movimento), [&] {
    const int subestoque = FMotor.GetUserInfo().CodSubEstoque;
    // The result has three outcomes: the query failed, it found no row, or it found one. The first
    // two get different messages, so a database error is not reported as a missing sub-stock.
    const TZQVerificacao sub = FMotor.ResultIsEmpty(kSubestoqueExiste, {subestoque});
    if (sub.Falhou()) return FMotor.recusa(QStringLiteral("o subestoque %1").arg(subestoque), sub.Motivo());
    if (sub.SemLinhas()) {
      informa(kMsgSemSubestoque);
      return false;
    }
    bool ok = false;
    // Trimmed so that a value of blanks counts as empty below and padding does not reach the
    // procedure.
    const QString tipo = FMotor.ResultValue(kTipoDoMovimento, {Movimento}, QMetaType::QString, &ok).toString().trimmed();
    if (!ok) return recusa(QStringLiteral("o movimento %1").arg(Movimento));
    if (tipo.isEmpty()) {
      informa(QStringLiteral("O movimento %1 não existe.").arg(Movimento));
      return false;
    }
    const TZQVerificacao requisicao = FMotor.ResultIsEmpty(kRequisicaoExiste, {Requisicao});
    if (requisicao.Falhou()) return FMotor.recusa(QStringLiteral("a requisição %1").arg(Requisicao), requisicao.Motivo());
    if (requisicao.SemLinhas()) {
      informa(QStringLiteral("A requisição %1 não existe.").arg(Requisicao));
      return false;
    }
    // Comes before the transaction because it takes the competence locks; opening the transaction
    // first could make the clearing work on balances older than the lock.
    const auto limpeza = preparaLimpeza(Requisicao);
    if (!limpeza) return false;
    // Clearing and loading share this transaction, so when the new loading fails the earlier
    // unconfirmed one is still there.
    zq::sql::Transacao transacao(FMotor.Connection());
    // Movimento is passed as the movement to keep: if the earlier loading was in this same
    // movement, clearing empties it, and without the exception it would be reversed just before
    // being filled.
    if (!limpa(*limpeza, Requisicao, Movimento)) return false;
    const QString comando = TZQBaseServices::Format(
        kCarrega, {Movimento, Requisicao, subestoque, TZQBaseServices::QuotedStr(tipo),
                   TZQBaseServices::FormatDateDB(QDate::currentDate()),
                   CarregaTodos ? QStringLiteral("T") : QStringLiteral("F")});
    // The SELECT on the procedure is what does the loading. The QT_ITENS it returns is not
    // examined, so a loading that inserts no item still succeeds. Selecionar and Commit get
    // FLastError because executa reads the reason from there.
    zq::sql::Linhas carregados;
    return zq::sql::Selecionar(FMotor.Connection(), comando, {}, &carregados, &FMotor.FLastError) &&
           transacao.Commit(&FMotor.FLastError);
  });
}

bool TEstRequisicoes::GravaItemAtendidoRequisicao(int Requisicao, int Produto, int Item) {
  return executa(QStringLiteral("vincular o item %1 à requisição %2").arg(Item).arg(Requisicao),
                 [&] { return FMotor.ExecQuery(kGravaVinculo, {Requisicao, Produto, Item}); });
}

// Needs both statements to cover the lines with and without a confirmed link, and a caller's
// transaction, or a failure of the second would leave the first applied alone.
bool TEstRequisicoes::atualizaLinhas(int requisicao) {
  return FMotor.ExecQuery(kLinhasAtendidas, {requisicao}) && FMotor.ExecQuery(kLinhasNaoAtendidas, {requisicao});
}

// Acts on whatever unconfirmed links the requisition has, from whichever movement.
bool TEstRequisicoes::ConfirmaItemAtendidoRequisicao(int Requisicao) {
  return executa(QStringLiteral("confirmar o atendimento da requisição %1").arg(Requisicao), [&] {
    zq::sql::Transacao transacao(FMotor.Connection());
    zq::sql::Linhas acima;
    // The sum takes confirmed and unconfirmed links together: a line asking 10 with 6 confirmed
    // and 5 just loaded reaches 11 and refuses the whole confirmation, while 4 just loaded gives
    // exactly 10 and passes.
    if (!FMotor.seleciona(kAcimaDoRequisitado, {Requisicao}, acima))
      return recusa(QStringLiteral("as quantidades atendidas da requisição %1").arg(Requisicao));
    if (!acima.rows.isEmpty()) {
      // Only the first excess is told, the one with the lowest product code. The row holds
      // product, asked, served, while the message shows served before asked, hence v[2] before
      // v[1].
      const QVariantList& v = acima.rows.first();
      informa(QStringLiteral("A quantidade atendida do produto %1 (%2) é maior que a quantidade requisitada (%3): a "
                             "requisição %4 não foi confirmada.")
                  .arg(v[0].toInt())
                  .arg(quantidade(v[2].toDouble()), quantidade(v[1].toDouble()))
                  .arg(Requisicao));
      return false;
    }
    // The order is fixed: dead links go before the rest are confirmed, the lines are computed from
    // the links now at 'T', and the status is computed from links and lines. The && chain stops at
    // the first failure, before Commit.
    return FMotor.ExecQuery(kLinksMortos, {Requisicao}) && FMotor.ExecQuery(kConfirma, {Requisicao}) &&
           atualizaLinhas(Requisicao) && atualizaStatus(Requisicao) && transacao.Commit(&FMotor.FLastError);
  });
}

// Confirms no link and does not touch the requisition's status; it only recomputes the lines from
// links already confirmed. SetaStatusRequisicao is the separate step for the status.
bool TEstRequisicoes::ConfirmaItemRequisicaoComoAtendido(int Requisicao) {
  return executa(QStringLiteral("gravar os itens atendidos da requisição %1").arg(Requisicao), [&] {
    zq::sql::Transacao transacao(FMotor.Connection());
    return atualizaLinhas(Requisicao) && transacao.Commit(&FMotor.FLastError);
  });
}

// The items stay in their movement without a link; LimpaItensNaoConfirmados removes links and
// items together.
bool TEstRequisicoes::ExcluiItemAtendidoRequisicao(int Requisicao) {
  return executa(QStringLiteral("excluir os itens não confirmados da requisição %1").arg(Requisicao),
                 [&] { return FMotor.ExecQuery(kExcluiNaoConfirmados, {Requisicao}); });
}

// Shared by deletion per item and per movement. The two statements take the same codigo and must
// cover the same links: one that is deleted but not listed would leave its requisition with old
// lines and status.
bool TEstRequisicoes::excluiConfirmados(const QString& requisicoesAtendidas, const QString& exclui, int codigo) {
  zq::sql::Transacao transacao(FMotor.Connection());
  zq::sql::Linhas requisicoes;
  // Read before the delete, because afterwards no link is left to tell which requisitions were
  // served. If a movement served 7 and 12, both are refreshed below; if it served none, the loop
  // does nothing and the call succeeds.
  if (!FMotor.seleciona(requisicoesAtendidas, {codigo}, requisicoes))
    return recusa(QStringLiteral("as requisições atendidas por %1").arg(codigo));
  if (!FMotor.ExecQuery(exclui, {codigo})) return false;
  for (const QVariantList& v : requisicoes.rows)
    if (!atualizaLinhas(v[0].toInt()) || !atualizaStatus(v[0].toInt())) return false;
  return transacao.Commit(&FMotor.FLastError);
}

bool TEstRequisicoes::ExcluiItemAtendidoRequisicaoConfirmado(int Item) {
  return executa(QStringLiteral("excluir o atendimento do item %1").arg(Item),
                 [&] { return excluiConfirmados(kRequisicaoDoItem, kExcluiConfirmado, Item); });
}

bool TEstRequisicoes::ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(int Movimento) {
  return executa(QStringLiteral("excluir o atendimento do movimento %1").arg(Movimento),
                 [&] { return excluiConfirmados(kRequisicoesDoMovimento, kExcluiConfirmadosDoMovimento, Movimento); });
}

// A failed query also ends in 0, the answer for no requisition; only the message tells the two
// apart.
int TEstRequisicoes::GetControlRequisicaoByControlMovimento(int Movimento) {
  bool ok = false;
  const int r = FMotor.ResultValue(kRequisicaoDoMovimento, {Movimento}, QMetaType::Int, &ok).toInt();
  if (!ok) recusa(QStringLiteral("a requisição do movimento %1").arg(Movimento));
  return r;
}

// The lines go back to not served, and the requisition's status follows in the same
// transaction (a status of served over lines served by nothing would stay otherwise).
bool TEstRequisicoes::ZeraQuantidadeAtendidaItensRequisicao(int Requisicao) {
  return executa(QStringLiteral("zerar as quantidades atendidas da requisição %1").arg(Requisicao), [&] {
    // atualizaStatus asks the confirmed links, not the quantities just zeroed, whether the
    // requisition is served.
    zq::sql::Transacao transacao(FMotor.Connection());
    return FMotor.ExecQuery(kZeraAtendido, {Requisicao}) && atualizaStatus(Requisicao) &&
           transacao.Commit(&FMotor.FLastError);
  });
}

bool TEstRequisicoes::IsControlOfAtendimentoRequisicao(int Movimento) {
  bool ok = false;
  const int vinculos = FMotor.ResultValue(kAtendimentoDoMovimento, {Movimento}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("se o movimento %1 atende uma requisição").arg(Movimento));
  return vinculos > 0;
}

// Does on its own what loading does before it inserts. With MovimentoAtual left at 0 no movement
// is named to be kept, so any that the clearing empties is reversed.
bool TEstRequisicoes::LimpaItensNaoConfirmados(int Requisicao, int MovimentoAtual) {
  TEstMotor::TOperacaoLonga operacaoLonga(FMotor);
  if (operacaoLonga.Recusada()) return FMotor.recusaOcupado();
  return executa(QStringLiteral("excluir o carregamento não confirmado da requisição %1").arg(Requisicao), [&] {
    const auto limpeza = preparaLimpeza(Requisicao);
    if (!limpeza) return false;
    zq::sql::Transacao transacao(FMotor.Connection());
    return limpa(*limpeza, Requisicao, MovimentoAtual) && transacao.Commit(&FMotor.FLastError);
  });
}

// Only reads and locks; the changes are left to limpa. It returns an empty plan when nothing is
// pending and nullopt, with the reason told, when the read or a lock failed.
std::optional<TEstRequisicoes::TLimpeza> TEstRequisicoes::preparaLimpeza(int requisicao) {
  zq::sql::Linhas pendentes;
  if (!FMotor.seleciona(kNaoConfirmados, {requisicao}, pendentes)) {
    recusa(QStringLiteral("os itens não confirmados da requisição %1").arg(requisicao));
    return std::nullopt;
  }
  TLimpeza l;
  QSet<QString> saldos;
  for (const QVariantList& v : pendentes.rows) {
    if (v[1].isNull()) continue;  // the item is gone or confirmed: only the link goes
    // v[0] comes from the link and equals the item code here, since the join found the item. The
    // join requires an unconfirmed item, so a confirmed one never gets a delete.
    l.itens << TZQBaseServices::Format(kExcluiItem, {v[0].toInt()});
    l.movimentos.insert(v[1].toInt());
    const TLimpeza::TSaldo s{v[2].toInt(), v[3].toInt(), v[4].toInt(), v[5].toInt()};
    // A balance needs rebuilding only if the item left a valid sub-stock and had been counted in
    // it; a NULL sub-stock reads as 0 and is skipped. Two counted items of product 5 in sub-stock
    // 2 and the same competence share one key, so that balance is rebuilt once.
    if (s.subestoque <= 0 || v[6].toInt() == 0 || saldos.contains(s.chave())) continue;
    saldos.insert(s.chave());
    l.saldos.append(s);
  }
  // The competences are locked before the transaction begins, so that it sees what the
  // holder of a lock wrote.
  for (const TLimpeza::TSaldo& s : l.saldos)
    if (!FMotor.travaDesde(s.ano, s.mes)) {
      // Told here as it stands, since callers only return false on nullopt.
      informa(FMotor.LastError());
      return std::nullopt;
    }
  return l;
}

// Expects a plan from preparaLimpeza for the same requisition, with its locks already taken. The
// items must be deleted before the balances are rebuilt and before the movements are counted, as
// both steps look at what is left.
bool TEstRequisicoes::limpa(const TLimpeza& l, int requisicao, int manter) {
  zq::sql::Transacao transacao(FMotor.Connection());
  // Runs even when the plan has no items, because links whose item is gone or confirmed are
  // pending too and go here.
  if (!FMotor.ExecQuery(kExcluiNaoConfirmados, {requisicao})) return false;
  QStringList itens = l.itens;
  if (!itens.isEmpty() && !FMotor.executaLista(itens)) return false;
  // The balances those items touched are rebuilt without them.
  for (const TLimpeza::TSaldo& s : l.saldos)
    if (!FMotor.reprocessaEstoque(s.produto, s.subestoque, s.ano, s.mes, false, false)) return false;
  // An earlier serving movement left without items goes whole.
  for (int movimento : l.movimentos) {
    if (movimento == manter) continue;
    bool ok = false;
    // Counts confirmed items as well: a movement that had 3 items and lost 2 still has 1 and
    // stays, while one that lost all 3 is reversed by excluiDoEstoque.
    const int restantes = FMotor.ResultValue(kItensDoMovimento, {movimento}, QMetaType::Int, &ok).toInt();
    if (!ok) return recusa(QStringLiteral("os itens do movimento %1").arg(movimento));
    if (restantes == 0 && !FMotor.excluiDoEstoque(movimento)) return false;
  }
  // Only unconfirmed links went: the lines and the status stand unless an item was removed.
  if (!l.itens.isEmpty() && !(atualizaLinhas(requisicao) && atualizaStatus(requisicao))) return false;
  return transacao.Commit(&FMotor.FLastError);
}

// The query counts only the exception, so a product that is not a medicine, or a code that is not
// in PRODUTOS, gives 0 and answers true.
bool TEstRequisicoes::IsMedicamentoPadronizado(int Produto) {
  bool ok = false;
  const int naoPadronizado = FMotor.ResultValue(kMedicamentoNaoPadronizado, {Produto}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("se o produto %1 é padronizado").arg(Produto));
  return naoPadronizado == 0;
}
