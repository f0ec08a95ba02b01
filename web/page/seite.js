// The page: reads the fields, hands them to the worker that computes, shows
// its result and keeps the address bar at the query of what is on screen.
// The body's data-status tells where the page stands: bereit, rechnet,
// fertig, fehler, abgebrochen.
'use strict';

// The fields, each named as the address names it; the further questions
// are the options of sammelbilder-verteilung, each given only when filled
// in (the box: when ticked).
const ZAHLEN = ['album', 'packung', 'laeufe'];
const OPTIONEN = ['ohnedoppelte', 'preis', 'nachkauf', 'einzelpreis',
                  'sammler', 'packungen', 'startwert'];
const FELDER = [...ZAHLEN, 'vorhanden', ...OPTIONEN];
const element = (id) => document.getElementById(id);
const istKasten = (feld) => element(feld).type === 'checkbox';

// Threads need a page isolated from other origins (shared memory); a page
// opened from a folder never is, and gets the one worker.
const MIT_THREADS = self.crossOriginIsolated === true &&
    location.protocol.startsWith('http');
const THREADS = MIT_THREADS ? Math.max(1, navigator.hardwareConcurrency | 0) : 1;

let rechner = null;   // {worker, bereit, speicher, adresse}
let rechnung = null;  // the computation under way: {eingabe, laeufe, beginn}
let wartend = null;   // fields waiting for the worker to be ready
let anzeigeTakt = 0;
let uhrTakt = 0;
const quelle = MIT_THREADS ? null :
    URL.createObjectURL(new Blob([RECHNER_QUELLE], {type: 'text/javascript'}));
const herunterladen = {csv: null, svg: null};

// Digits grouped by a dot from five digits on, as German texts write them.
function gruppiert(zahl) {
  const ziffern = String(zahl);
  if (ziffern.length < 5) return ziffern;
  return ziffern.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}

function sekunden(ms) {
  return (ms / 1000).toFixed(ms < 10000 ? 2 : 1).replace('.', ',') + ' s';
}

function setzeStatus(status) {
  document.body.dataset.status = status;
}

function starteRechner() {
  const worker = MIT_THREADS ? new Worker('rechner-threads.js') :
                               new Worker(quelle);
  const neu = {worker, bereit: false, speicher: null, adresse: 0};
  worker.onmessage = (nachricht) => empfange(neu, nachricht.data);
  worker.onerror = (fehler) => {
    fehler.preventDefault();
    if (rechnung) {
      beende();
      zeigeFehler(null, 'Die Rechnung ist im Browser gescheitert: ' +
                  (fehler.message || 'unbekannter Fehler') + '.');
    }
  };
  rechner = neu;
}

function empfange(von, daten) {
  if (von !== rechner) return;
  if (daten.art === 'bereit') {
    von.bereit = true;
    // For the benchmark: how long after opening the page it could compute.
    if (!document.body.dataset.bereitNach) {
      document.body.dataset.bereitNach = String(Math.round(performance.now()));
    }
    von.speicher = daten.speicher;
    von.adresse = daten.adresse;
    element('rechenweise').textContent = MIT_THREADS ?
        `Rechnet mit ${THREADS} Threads.` : 'Rechnet mit einem Worker.';
    if (wartend) {
      const eingabe = wartend;
      wartend = null;
      sende(eingabe);
    }
  } else if (daten.art === 'fortschritt') {
    zeigeFortschritt(daten.fertig);
  } else if (daten.art === 'ergebnis') {
    const dauer = performance.now() - rechnung.beginn;
    const eingabe = rechnung.eingabe;
    beende();
    if (daten.code === 0) {
      zeigeErgebnis(eingabe, daten, dauer);
    } else {
      zeigeFehler(daten.code === 1 ? daten.feld : null, daten.satz);
    }
  }
}

function leseFelder() {
  const eingabe = {};
  for (const feld of FELDER) {
    eingabe[feld] = istKasten(feld) ? (element(feld).checked ? '1' : '') :
                                      element(feld).value;
  }
  return eingabe;
}

// A field as the address gives it; a box is ticked by any value but 0.
function setzeFeld(feld, wert) {
  if (istKasten(feld)) {
    element(feld).checked = wert !== '' && wert !== '0';
  } else {
    element(feld).value = wert;
  }
}

// The summary of the further questions says how many are asked, so that a
// closed one still shows that they count.
function zeigeWeitereStand() {
  const gesetzt = OPTIONEN.filter((feld) => leseFelder()[feld] !== '').length;
  element('weitere-stand').textContent = gesetzt === 0 ? '' :
      gesetzt === 1 ? '(1 Angabe)' : `(${gesetzt} Angaben)`;
  return gesetzt;
}

function setzeAdresse(eingabe) {
  const abfrage = new URLSearchParams();
  for (const feld of FELDER) {
    if (ZAHLEN.includes(feld) || eingabe[feld] !== '') {
      abfrage.set(feld, eingabe[feld]);
    }
  }
  try {
    history.replaceState(null, '', '?' + abfrage.toString());
  } catch (e) {
    // Some browsers keep the address of a page opened from a folder.
  }
}

function loescheFehler() {
  const fehler = element('fehler');
  fehler.hidden = true;
  fehler.textContent = '';
  element('eingabe').insertBefore(fehler, document.querySelector('.knoepfe'));
  for (const feld of FELDER) {
    const eingabe = element(feld);
    eingabe.removeAttribute('aria-invalid');
    const beschrieben = (eingabe.getAttribute('aria-describedby') || '')
        .split(' ').filter((id) => id && id !== 'fehler');
    if (beschrieben.length) {
      eingabe.setAttribute('aria-describedby', beschrieben.join(' '));
    } else {
      eingabe.removeAttribute('aria-describedby');
    }
  }
}

function zeigeFehler(feld, satz) {
  const fehler = element('fehler');
  fehler.textContent = satz;
  fehler.hidden = false;
  if (feld) {
    const eingabe = element(feld);
    const weitere = eingabe.closest('details');
    if (weitere) weitere.open = true;
    eingabe.closest('.feld').appendChild(fehler);
    eingabe.setAttribute('aria-invalid', 'true');
    const beschrieben = eingabe.getAttribute('aria-describedby');
    eingabe.setAttribute('aria-describedby',
                         beschrieben ? beschrieben + ' fehler' : 'fehler');
    eingabe.focus();
  }
  element('stand').textContent = '';
  setzeStatus('fehler');
}

function berechne() {
  if (rechnung) return;
  loescheFehler();
  element('ergebnis').hidden = true;
  const eingabe = leseFelder();
  setzeAdresse(eingabe);
  const laeufe = /^\s*\d+$/.test(eingabe.laeufe) ? Number(eingabe.laeufe) : 0;
  rechnung = {eingabe, laeufe, beginn: performance.now()};
  setzeStatus('rechnet');
  element('berechnen').disabled = true;
  element('abbrechen').disabled = false;
  const balken = element('fortschritt');
  balken.removeAttribute('value');  // no share known yet
  balken.hidden = false;
  element('stand').textContent = 'Rechnet …';
  if (rechner.bereit) {
    sende(eingabe);
  } else {
    wartend = eingabe;
  }
  // Work that reports no share (the chain of runs in one worker) shows at
  // least how long it has been going.
  uhrTakt = setInterval(() => {
    if (rechnung && !rechnung.anteilBekannt) {
      const vergangen = Math.floor((performance.now() - rechnung.beginn) / 1000);
      element('stand').textContent = `Rechnet … ${vergangen} s`;
    }
  }, 1000);
}

function sende(eingabe) {
  rechner.worker.postMessage(Object.assign({threads: THREADS}, eingabe));
  if (rechner.speicher) {
    // The threads count their runs in memory the page shares.
    const zaehler = new BigUint64Array(rechner.speicher, rechner.adresse, 1);
    anzeigeTakt = setInterval(
        () => zeigeFortschritt(Number(Atomics.load(zaehler, 0))), 150);
  }
}

function zeigeFortschritt(fertig) {
  if (!rechnung || !(rechnung.laeufe > 0) || fertig <= 0) return;
  const anteil = Math.min(1, fertig / rechnung.laeufe);
  rechnung.anteilBekannt = true;
  const balken = element('fortschritt');
  balken.value = anteil;
  element('stand').textContent =
      `${Math.floor(anteil * 100)} % (${gruppiert(Math.min(fertig, rechnung.laeufe))} ` +
      `von ${gruppiert(rechnung.laeufe)} Läufen)`;
}

// Ends the computation on screen: the buttons as before it.
function beende() {
  clearInterval(anzeigeTakt);
  clearInterval(uhrTakt);
  rechnung = null;
  wartend = null;
  element('fortschritt').hidden = true;
  element('berechnen').disabled = false;
  element('abbrechen').disabled = true;
}

function abbrechen() {
  if (!rechnung) return;
  // A worker in the middle of its WebAssembly hears no message: it is ended
  // and a fresh one started for the next computation.
  rechner.worker.terminate();
  beende();
  starteRechner();
  element('stand').textContent = 'Abgebrochen.';
  setzeStatus('abgebrochen');
  element('berechnen').focus();
}

function zeilen(text) {
  return text.replace(/\r\n/g, '\n').replace(/\n$/, '');
}

// The lines each in a block of its own, so that a line too long for a
// phone goes on indented below and is told from the next one; the text
// stays the lines with their line ends, for copying.
function zeigeZeilen(id, text) {
  const liste = text === '' ? [] : zeilen(text).split('\n');
  element(id).replaceChildren(...liste.map((zeile, nummer) => {
    const block = document.createElement('span');
    block.className = 'zeile';
    block.textContent = zeile + (nummer < liste.length - 1 ? '\n' : '');
    return block;
  }));
}

function dateiname(eingabe, endung) {
  const teile = [eingabe.album, eingabe.packung, eingabe.laeufe];
  for (const feld of ['vorhanden', ...OPTIONEN]) {
    if (eingabe[feld] !== '') {
      teile.push(istKasten(feld) ? feld : feld + '-' + eingabe[feld]);
    }
  }
  return 'sammelbilder-' +
      teile.map((t) => t.trim().replace(/[^0-9A-Za-z-]/g, '_')).join('-') +
      '.' + endung;
}

function setzeDownload(art, text, typ, name) {
  if (herunterladen[art]) URL.revokeObjectURL(herunterladen[art]);
  const link = element(art);
  if (text === '') {
    herunterladen[art] = null;
    link.hidden = true;
    link.removeAttribute('href');
    return;
  }
  herunterladen[art] = URL.createObjectURL(new Blob([text], {type: typ}));
  link.href = herunterladen[art];
  link.download = name;
  link.hidden = false;
}

function zeigeErgebnis(eingabe, daten, dauer) {
  zeigeZeilen('bericht', daten.bericht);
  zeigeZeilen('verteilung', daten.verteilung);
  const bild = element('histogramm');
  bild.replaceChildren();
  if (daten.svg !== '') {
    const svg = new DOMParser()
        .parseFromString(daten.svg, 'image/svg+xml').documentElement;
    if (!svg.hasAttribute('viewBox')) {
      svg.setAttribute('viewBox', `0 0 ${svg.getAttribute('width')} ` +
                       svg.getAttribute('height'));
    }
    svg.setAttribute('aria-hidden', 'true');
    bild.appendChild(document.importNode(svg, true));
    const beschreibung = 'Histogramm der nötigen Packungen je Lauf. ' +
        (daten.verteilung ? zeilen(daten.verteilung).split('\n').join('. ') :
                            'Keine Läufe.');
    bild.setAttribute('aria-label', beschreibung);
    element('histogramm-text').textContent =
        'Histogramm: wie viele Läufe wie viele Packungen brauchten; ' +
        'markiert sind Median, 90- und 99-%-Punkt' +
        (daten.verteilung.includes('Erwartungswert') ?
             ' und der Erwartungswert.' : '.');
  } else {
    bild.removeAttribute('aria-label');
    element('histogramm-text').textContent =
        'Eine Verteilung zeigt sammelbilder-verteilung erst ab 1 Bild im ' +
        'Album, 1 Bild pro Packung und 1 Lauf.';
  }
  setzeDownload('csv', daten.csv, 'text/csv;charset=utf-8',
                dateiname(eingabe, 'csv'));
  setzeDownload('svg', daten.svg, 'image/svg+xml', dateiname(eingabe, 'svg'));
  element('ergebnis').hidden = false;
  element('stand').textContent = 'Fertig in ' + sekunden(dauer) + '.';
  document.body.dataset.dauer = String(Math.round(dauer));
  setzeAdresse(eingabe);
  setzeStatus('fertig');
}

function beimStart() {
  starteRechner();
  element('eingabe').addEventListener('submit', (ereignis) => {
    ereignis.preventDefault();
    berechne();
  });
  element('abbrechen').addEventListener('click', abbrechen);
  document.addEventListener('keydown', (ereignis) => {
    if (ereignis.key === 'Escape') abbrechen();
  });
  for (const feld of OPTIONEN) {
    element(feld).addEventListener(istKasten(feld) ? 'change' : 'input',
                                   zeigeWeitereStand);
  }
  const abfrage = new URLSearchParams(location.search);
  const verlinkt = FELDER.some((feld) => abfrage.has(feld));
  for (const feld of FELDER) {
    if (abfrage.has(feld)) setzeFeld(feld, abfrage.get(feld));
  }
  // Open where a question is asked: from the address, or kept by the
  // browser from before.
  if (zeigeWeitereStand() > 0 ||
      OPTIONEN.some((feld) => abfrage.has(feld))) {
    element('weitere').open = true;
  }
  if (verlinkt) berechne();
}

beimStart();
