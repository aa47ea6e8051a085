// Document checks and display formats: a state and a text from the input. A document that
// passes its check still passes once shown formatted, and the format has its fixed shape.
#include "FuzzCheck.h"
#include "data/ZQBaseServices.h"
#include "data/ZQIEValidador.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const QString uf = QString::fromUtf8(in.ConsumeBytesAsString(2));
  const QString doc = QString::fromUtf8(in.ConsumeRemainingBytesAsString());

  TZQIEValidador::Valida(uf, doc);
  TZQBaseServices::CheckCNPJ_CPF(doc);
  TZQBaseServices::CheckPIS(doc);
  TZQBaseServices::CheckCNS(doc);
  TZQBaseServices::FormataPIS(doc);
  TZQBaseServices::FormataCNS(doc);
  TZQBaseServices::isEmailValido(doc);
  TZQBaseServices::isNomeValido(doc);

  if (TZQBaseServices::CheckCPF(doc)) {
    const QString f = TZQBaseServices::FormataCNPJ_CPF(TZQBaseServices::SomenteNumeros(doc));
    ZQ_FUZZ_CHECK(f.size() == 14 && TZQBaseServices::CheckCPF(f) && TZQBaseServices::CheckCNPJ_CPF(f), f);
  }
  if (TZQBaseServices::CheckCNPJ(doc)) {
    const QString f = TZQBaseServices::FormataCNPJ_CPF(doc);
    ZQ_FUZZ_CHECK(f.size() == 18 && TZQBaseServices::CheckCNPJ(f) && TZQBaseServices::CheckCNPJ_CPF(f), f);
  }
  const QString cep = TZQBaseServices::FormataCep(doc);
  const QString ufCep = TZQBaseServices::UFDoCep(doc);
  if (!ufCep.isEmpty()) ZQ_FUZZ_CHECK(cep.size() == 9 && TZQBaseServices::CepValido(cep, ufCep), cep);
  TZQBaseServices::CepValido(doc, uf);

  const QString fone = TZQBaseServices::FormataTelefone(doc);
  if (TZQBaseServices::isTelefoneValido(doc)) ZQ_FUZZ_CHECK(TZQBaseServices::isTelefoneValido(fone), fone);
  return 0;
}
