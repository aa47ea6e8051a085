-- The hospital's street type is a code of TIPO_LOGRADOURO ('081'), a text as there.
ALTER TABLE EMPRESA ALTER COLUMN CD_TP_LOGRADOURO TYPE VARCHAR(11);
