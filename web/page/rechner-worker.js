// The worker around the WebAssembly module: takes the page's four fields,
// computes, and posts the result back. It runs one computation at a time;
// the page ends it (terminate) to cancel one.
'use strict';

const modulBereit = SammelbilderModul(Object.assign(
    {zwischenstand: (fertig) => postMessage({art: 'fortschritt', fertig})},
    // The threads started by the threaded build load the module's script
    // from here.
    typeof HAUPTSKRIPT === 'undefined' ? {} :
                                         {mainScriptUrlOrBlob: HAUPTSKRIPT}));

// A field's text as UTF-16 code units in the module's memory.
function textImSpeicher(modul, text) {
  const adresse = modul._malloc(2 * text.length + 2);
  modul.stringToUTF16(text, adresse, 2 * text.length + 2);
  return adresse;
}

function textAusSpeicher(modul, welcher) {
  return modul.UTF8ToString(modul._sb_text(welcher),
                            modul._sb_text_length(welcher));
}

modulBereit.then((modul) => {
  const geteilt = typeof SharedArrayBuffer !== 'undefined' &&
      modul.HEAPU8.buffer instanceof SharedArrayBuffer;
  postMessage({
    art: 'bereit',
    threads: typeof HAUPTSKRIPT !== 'undefined',
    speicher: geteilt ? modul.HEAPU8.buffer : null,
    adresse: modul._sb_runs_done_address(),
  });
  onmessage = (nachricht) => {
    const eingabe = nachricht.data;
    const felder = [eingabe.album, eingabe.packung, eingabe.laeufe,
                    eingabe.vorhanden];
    const adressen = felder.map((text) => textImSpeicher(modul, text));
    const beginn = performance.now();
    const code = modul._sb_compute(
        adressen[0], felder[0].length, adressen[1], felder[1].length,
        adressen[2], felder[2].length, adressen[3], felder[3].length,
        eingabe.threads);
    const dauer = performance.now() - beginn;
    adressen.forEach((adresse) => modul._free(adresse));
    const [feld, satz, bericht, verteilung, csv, svg] =
        [0, 1, 2, 3, 4, 5].map((welcher) => textAusSpeicher(modul, welcher));
    postMessage(
        {art: 'ergebnis', code, feld, satz, bericht, verteilung, csv, svg,
         dauer});
  };
});
