// Random sequences of entries, exits, return invoices, returns and deleted items, posted one
// by one, against a small model of the cost rule; then the whole month reprocessed from scratch.

#include "EstoqueTeste.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <random>

using namespace zq::test;

namespace {

// One movement item as the model sees it. A removed item stays in the list with vivo false, so its
// product and sub-stock are still checked.
struct MItem {
  int codigo = 0;
  int control = 0;
  int produto = 0;
  int sub = 0;
  int sinal = 0;  // 1 entry, -1 exit or return invoice
  bool spa = false;
  double quantidade = 0;
  double devolvida = 0;
  double custo = 0;
  QDate data;
  bool vivo = true;
};

struct Posicao {
  double q = 0, c = 0;
};

// The cost rule, item by item in date and code order.
struct Modelo {
  QList<MItem> itens;
  std::map<int, Posicao> antes;                      // item -> position before it
  std::map<std::pair<int, int>, Posicao> fechamento;  // (product, sub-stock) -> closing

  void calcula() {
    antes.clear();
    fechamento.clear();
    QList<MItem> vivos;
    for (const MItem& i : itens) {
      // Runs for removed items too, so a pair whose items are all gone is still expected to have a
      // balance, of quantity 0 and cost 0.
      fechamento.try_emplace({i.produto, i.sub});
      if (i.vivo) vivos << i;
    }
    // Codes are unique, so date and then code give one fixed order even though std::sort is not
    // stable.
    std::sort(vivos.begin(), vivos.end(),
              [](const MItem& a, const MItem& b) { return a.data != b.data ? a.data < b.data : a.codigo < b.codigo; });
    for (const MItem& i : vivos) {
      Posicao& p = fechamento[{i.produto, i.sub}];
      antes[i.codigo] = p;
      // A return reduces the exit on the exit's own date: 6 out with 2 given back counts as 4.
      const double qt = i.quantidade - i.devolvida;
      if (i.sinal > 0) {
        // Must run before p.q changes. 10 at 3.00 plus 5 at 6.00 gives (30 + 30) / 15 = 4.00; with
        // a zero or negative balance the entry's cost replaces the old one.
        if (qt > 0) p.c = p.q > 0 ? (p.q * p.c + qt * i.custo) / (p.q + qt) : i.custo;
        p.q += qt;
      } else {
        p.q -= qt;
      }
    }
  }
};

class PropriedadeTeste : public EstoqueTeste, public ::testing::WithParamInterface<unsigned> {
 protected:
  // The ASSERT leaves this helper but not the test, so the caller has to look at HasFailure()
  // afterwards.
  void confere(const Modelo& m, const char* quando) {
    SCOPED_TRACE(quando);
    for (const auto& [chave, p] : m.fechamento) {
      const auto saldo = SaldoGravado(chave.first, chave.second, 2025, 11);
      ASSERT_TRUE(saldo) << "sem saldo " << chave.first << "/" << chave.second;
      EXPECT_NEAR(saldo->quantidade, p.q, 1e-6) << chave.first << "/" << chave.second;
      EXPECT_NEAR(saldo->custo, p.c, 1e-6) << chave.first << "/" << chave.second;
    }
    for (const auto& [item, p] : m.antes) {
      const Saldo a = Antes(item);
      EXPECT_NEAR(a.quantidade, p.q, 1e-6) << "item " << item;
      EXPECT_NEAR(a.custo, p.c, 1e-6) << "item " << item;
    }
  }
};

}  // namespace

TEST_P(PropriedadeTeste, PostagemUmAUmIgualAoModeloEAoReprocessamentoCompleto) {
  std::mt19937 rng(GetParam());
  auto sorteia = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  Modelo m;
  for (int passo = 0; passo < 30; ++passo) {
    const int produto = sorteia(1, 2), sub = sorteia(1, 2);
    const QDate data(2025, 11, sorteia(1, 28));
    // The first three steps are entries, so that later draws have stock and items to work on.
    int tipo = passo < 3 ? 0 : sorteia(0, 5);
    // These hold indexes into m.itens, and spas keeps just the exits with something left to give
    // back.
    QList<int> spas, vivos;
    for (int k = 0; k < m.itens.size(); ++k) {
      if (!m.itens[k].vivo) continue;
      vivos << k;
      if (m.itens[k].spa && m.itens[k].devolvida < m.itens[k].quantidade) spas << k;
    }
    // Falls back to an entry when there is nothing to pick, which also keeps the range 0 to size -
    // 1 valid in the cases below.
    if ((tipo == 4 && spas.isEmpty()) || (tipo == 5 && vivos.isEmpty())) tipo = 0;
    MItem novo;
    novo.produto = produto;
    novo.sub = sub;
    novo.data = data;
    switch (tipo) {
      case 0:
      case 1: {  // entry by invoice
        novo.sinal = 1;
        novo.quantidade = sorteia(1, 40) / 2.0;
        novo.custo = sorteia(50, 3000) / 100.0;
        novo.control = Entrada(produto, sub, novo.quantidade, novo.custo, data);
        break;
      }
      case 2: {  // exit to an in-patient
        novo.sinal = -1;
        novo.spa = true;
        // Not limited by the balance, so positions can go negative: 2 in stock less 5 gives -3,
        // and the next entry then sets the cost afresh.
        novo.quantidade = sorteia(1, 10);
        novo.control = Saida(produto, sub, novo.quantidade, data);
        break;
      }
      case 3: {  // return invoice
        novo.sinal = -1;
        novo.quantidade = sorteia(1, 4);
        novo.control = NotaDevolucao(produto, sub, novo.quantidade, data);
        break;
      }
      case 4: {  // a patient gives part of an exit back
        MItem& i = m.itens[spas[sorteia(0, static_cast<int>(spas.size()) - 1)]];
        // Caps the return at what is still out: 5 taken, 4 returned and 3 drawn gives 1.
        const double volta = std::min(i.quantidade - i.devolvida, static_cast<double>(sorteia(1, 3)));
        ASSERT_TRUE(est().DevolveItem(i.codigo, volta));
        // Returns count once confirmed, so this has to come before the item's returned quantity is
        // updated.
        Exec(db(), QStringLiteral("UPDATE EST_DEVOLUCOES_MOVIMENTOS SET REG_CONFIRMADO = 'T'"));
        TUserInfo u = host->GetzqInfoUserConnected();
        u.CodSubEstoque = i.sub;
        host->SetzqInfoUserConnected(u);
        ASSERT_TRUE(est().AtualizaDevolucaoESTMOVIQUANTIDADE(i.codigo));
        i.devolvida += volta;
        break;
      }
      case 5: {  // an item removed from its posted movement
        MItem& i = m.itens[vivos[sorteia(0, static_cast<int>(vivos.size()) - 1)]];
        // The log needs the item to exist, so it comes before the removal; posting the movement
        // again then settles the logged item.
        ASSERT_TRUE(est().GeraLogExclusaoDeItens(i.control, i.produto));
        ASSERT_TRUE(est().ExcluiItemEstMoviquantidade(i.codigo));
        ASSERT_TRUE(est().GravaNoEstoque(i.control));
        i.vivo = false;
        break;
      }
    }
    // Returns and removals leave control at 0, because they change an existing item instead of
    // adding one.
    if (novo.control > 0) {
      novo.codigo = Scalar(db(), QStringLiteral("SELECT MAX(CODIGO) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1")
                                     .arg(novo.control))
                        .toInt();
      m.itens << novo;
    }
    // Recomputed from the start, since a step may be dated before items already posted and shift
    // their positions.
    m.calcula();
    confere(m, "depois de cada passo");
    if (HasFailure()) {
      ADD_FAILURE() << "passo " << passo << " tipo " << tipo;
      return;
    }
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE FL_REPROCESSADO = 'F'")), 0);

  // Wipes the stored balances and positions, so the values compared next must come from the
  // reprocessing.
  Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE"));
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = NULL, CUSTOMEDIO_ANTES = NULL"));
  ASSERT_TRUE(est().ReprocessaEstoque(2025, 11, nullptr, nullptr));
  confere(m, "depois do reprocessamento do mes");
  // Three products in two sub-stocks; product 3 is never drawn but still gets its rows.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE ANO = 2025 AND MES = 11")), 6);
}

INSTANTIATE_TEST_SUITE_P(Sementes, PropriedadeTeste, ::testing::Values(1u, 7u, 2025u, 31337u));
